# Sourced by the other scripts: the repository root and the build helper.

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$REPO/build"
JOBS=$(nproc)
# The version, as project() in CMakeLists.txt states it.
VERSION=$(sed -n 's/^project(morvelin VERSION \([^ )]*\).*/\1/p' \
              "$REPO/CMakeLists.txt")

# The release build is shared by run.sh, the tests and the benchmark, so all
# of them configure it with the same options.
RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release)

# Warnings fail the build.
STRICT_FLAGS=-DCMAKE_CXX_FLAGS=-Werror

# configure_and_build NAME [CMAKE OPTION...]: configures build/NAME with
# Ninja and the given options, and builds every target.
# bench_workdir NAME: makes a new folder for a benchmark, in BENCH_DIR when
# it is set (a folder on the disk, say), else in RAM where /dev/shm is there
# so that the disk stays out of the measurement; removed when the script
# ends; changes into it and says where it is.
bench_workdir() {
  local base
  if [ -n "${BENCH_DIR:-}" ]; then base=$BENCH_DIR
  elif [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base=${TMPDIR:-/tmp}; fi
  work=$(mktemp -d "$base/morvelin-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  echo "measured in $work ($(df -T "$work" | awk 'NR == 2 {print $2}'))"
}

configure_and_build() {
  local name=$1
  shift
  cmake -S "$REPO" -B "$BUILD/$name" -G Ninja "$STRICT_FLAGS" "$@" >/dev/null
  cmake --build "$BUILD/$name" -j "$JOBS"
}

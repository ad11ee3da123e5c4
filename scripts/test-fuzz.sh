#!/bin/bash
# Builds every fuzz target fuzz/*_fuzz.cpp with clang's libFuzzer (and
# AddressSanitizer and UBSan) and runs each for a bounded time.
#
#   scripts/test-fuzz.sh              each target for FUZZ_SECONDS (20)
set -eu
. "$(dirname "$0")/common.sh"
cd "$REPO"

seconds=${FUZZ_SECONDS:-20}
out=build/fuzz
mkdir -p "$out"

shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi

# The program's sources, without its main and without the Windows layer:
# every folder of src/folders.txt.
sources=()
for folder in $(grep '^[a-z]' src/folders.txt); do
  for file in src/$folder/*.cpp; do
    case $file in src/platform/win32_*) continue ;; esac
    sources+=("$file")
  done
done
flags=(-std=c++17 -O1 -g -Isrc -Itests -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined "-DMORVELIN_VERSION=\"$VERSION\""
       "-DMORVELIN_BUILD_VERSION=\"$VERSION\"")

for target in "${targets[@]}"; do
  name=$(basename "$target" .cpp)
  echo "== fuzzing $name for ${seconds}s"
  clang++ "${flags[@]}" "$target" "${sources[@]}" -o "$out/$name"
  mkdir -p "$out/$name.corpus"
  "$out/$name" -max_total_time="$seconds" -print_final_stats=0 \
      "$out/$name.corpus" 2>"$out/$name.log" || {
    tail -40 "$out/$name.log" >&2
    echo "fuzz target $name failed" >&2
    exit 1
  }
done
echo "fuzzing done"

#!/bin/bash
# Builds the four POSIX builds and runs their tests:
#   build/debug    unit and end-to-end tests
#   build/asan     unit and end-to-end tests under AddressSanitizer,
#                  LeakSanitizer and UBSan
#   build/release  end-to-end tests against the optimised command
#   build/clang    unit and end-to-end tests of the command built by clang
set -eu
. "$(dirname "$0")/common.sh"

echo "== folders include one way"
"$REPO/scripts/check-includes.sh"

# A compiler flag that makes string literals other bytes than those written
# must stop the configuration with the reason, before anything is built.
echo "== a compiler that would garble the texts is refused"
refused=$(mktemp -d)
if cmake -S "$REPO" -B "$refused" -G Ninja -DMORVELIN_TESTS=OFF \
     -DCMAKE_CXX_FLAGS=-fexec-charset=EBCDIC-US > "$refused/out" 2>&1 ||
   ! tr -s ' \n' ' ' < "$refused/out" | grep -q "cannot build morvelin right"; then
  cat "$refused/out" >&2
  echo "test-posix: the configuration did not refuse -fexec-charset=EBCDIC-US" >&2
  exit 1
fi
rm -rf "$refused"

echo "== debug build: unit and end-to-end tests"
configure_and_build debug -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$BUILD/debug" --output-on-failure -j "$JOBS"

# The end-to-end tests run the real command's paths (start-up, help, the
# exits) under the sanitizers too: a leak or an overflow there fails them.
echo "== sanitizer build: unit and end-to-end tests"
configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DMORVELIN_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$BUILD/asan" --output-on-failure -j "$JOBS"

echo "== release build: end-to-end tests"
configure_and_build release "${RELEASE_OPTIONS[@]}" -DMORVELIN_TESTS=ON
ctest --test-dir "$BUILD/release" --output-on-failure -R '^e2e_' -j "$JOBS"

# The same sources built by clang, optimised: its warnings fail the build
# too, and its command must print the texts as the same bytes (the
# end-to-end tests compare them under LC_ALL=C).
echo "== clang build: unit and end-to-end tests"
configure_and_build clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
ctest --test-dir "$BUILD/clang" --output-on-failure -j "$JOBS"

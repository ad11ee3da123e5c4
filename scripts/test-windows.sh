#!/usr/bin/env bash
# Cross-compiles morvelin.exe and its tests for 64-bit Windows with mingw-w64
# and runs the unit and end-to-end tests under wine through ctest. clang
# builds them too, against the same mingw-w64 headers and libraries, in
# build/windows-clang; its unit tests run beside the others.
#
#   scripts/test-windows.sh            build in build/windows and test
#   MORVELIN_WIN_BUILD=dir scripts/test-windows.sh
#
# The command ends up in build/windows/morvelin.exe.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVELIN_WIN_BUILD:-$root/build/windows}
clang_build=$build-clang

say() { printf '== %s\n' "$*"; }

# Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives 932,
# the code page of the command's names and texts (scripts/install-deps.sh
# generates it).
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "test-windows: the locale ja_JP.UTF-8 is missing (scripts/install-deps.sh)" >&2
  exit 1
fi

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine \
            wineboot wineserver cmake ninja clang++ ld.lld; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-windows: $tool is missing (scripts/install-deps.sh)" >&2
    exit 1
  fi
done

say "cross-compiling in $build"
# Warnings fail the build, as in the POSIX builds.
cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$build"

say "cross-compiling with clang in $clang_build"
cmake -S "$root" -B "$clang_build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-clang.cmake" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$clang_build"

# Statically linked: nothing but the system's own DLLs may be imported.
for exe in "$build/morvelin.exe" "$clang_build/morvelin.exe"; do
  say "checking the DLLs $exe imports"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" |
         sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "$dlls"
  if echo "$dlls" | grep -viqE '^(kernel32|msvcrt|user32|advapi32|ntdll|api-ms-win-.*)\.dll$'; then
    echo "test-windows: $exe needs a DLL the system lacks" >&2
    exit 1
  fi
done

# One fresh wine prefix for each run, inside the build folder. Its server
# is stopped on the way out, whatever happened.
export LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all WINEARCH=win64
export WINEPREFIX="$build/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser installer
wineserver -k 2>/dev/null || true  # a server a broken run left behind
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
# One server, kept up between tests rather than started for each.
wineserver -p60
say "creating the wine prefix"
wineboot -i </dev/null >/dev/null 2>&1

# The clang build's unit tests run beside the others in the same prefix,
# since the slowest of each takes minutes under wine; their output follows.
# Now and then a wine process started beside many others ends at once
# without running (no output at all): a test that fails is run a second
# time, so that only one that fails twice fails the stage.
say "running the tests under wine"
retry=(--repeat until-pass:2)
ctest --test-dir "$clang_build" --output-on-failure -R '^unit_' -j 6 \
      "${retry[@]}" </dev/null >"$clang_build/ctest.log" 2>&1 &
clang_tests=$!
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${retry[@]}" \
      </dev/null || status=$?
clang_status=0
wait "$clang_tests" || clang_status=$?
say "the unit tests of the clang build"
cat "$clang_build/ctest.log"
if [ "$status" -ne 0 ] || [ "$clang_status" -ne 0 ]; then
  exit 1
fi

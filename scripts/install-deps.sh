#!/bin/bash
# Installs the Debian packages that are missing, and only those: on a ready
# machine this does no network work.
#
#   scripts/install-deps.sh run    what building the command needs
#                                  (scripts/run.sh)
#   scripts/install-deps.sh [test] that, and what the tests and the packages
#                                  need (scripts/test.sh), with the locale
#                                  ja_JP.UTF-8
set -eu

mode=${1:-test}
case "$mode" in
  run | test) ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

# The native build of the command: a compiler, CMake and Ninja (iconv, which
# shows the sample run's result lines, comes with libc-bin, which every
# Debian system has).
packages=(cmake ninja-build g++)

if [ "$mode" = test ]; then
  packages+=(
    googletest python3                        # unit and end-to-end tests
    strace                                    # the crash test: a kill at each system call
    g++-mingw-w64-x86-64 wine wine64          # the Windows build and its tests
    clang libclang-rt-14-dev                  # fuzzing with libFuzzer, the clang builds
    lld                                       # linking the clang build of morvelin.exe
    locales                                   # ja_JP.UTF-8: code page 932 in wine
    dpkg-dev lintian                          # the Debian package and its checks
    groff-base man-db unzip                   # the manual page and zip checks
    skkdic skkdic-extra kakasi-dic mecab-ipadic  # real EUC-JP and UTF-8 text: the dictionary tests
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done
# Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives 932, the
# code page of the command's names and texts. Only the tests need it.
has_japanese_locale() {
  [ "$mode" = run ] || locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'
}

if [ ${#missing[@]} -eq 0 ] && has_japanese_locale; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps.sh: missing: ${missing[*]:-} (or the locale ja_JP.UTF-8)" >&2
  echo "install-deps.sh: run as root, or install sudo" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  # With the recommended packages: wine is tested with the libraries it
  # recommends.
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
fi

if ! has_japanese_locale; then
  echo "Generating the locale ja_JP.UTF-8"
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi

#!/bin/bash
# Installs the Debian packages that are missing, and only those: on a ready
# machine this does no network work.
#
#   scripts/install-deps.sh run     what building the command needs
#                                   (scripts/run.sh)
#   scripts/install-deps.sh package that, and what building the packages
#                                   needs (scripts/package.sh)
#   scripts/install-deps.sh [test]  all of that, and what the tests need
#                                   (scripts/test.sh), with the locales
#                                   ja_JP.UTF-8, ja_JP.EUC-JP and en_US
set -eu

mode=${1:-test}
case "$mode" in
  run | package | test) ;;
  *) echo "usage: install-deps.sh [run|package|test]" >&2; exit 2 ;;
esac

# The native build of the command: a compiler, CMake and Ninja (iconv, which
# shows the sample run's result lines, comes with libc-bin, which every
# Debian system has).
packages=(cmake ninja-build g++)

if [ "$mode" != run ]; then
  packages+=(
    clang                                     # the Debian package built by clang
    g++-mingw-w64-x86-64                      # the Windows zip
    dpkg-dev                                  # dpkg-buildflags, dpkg-shlibdeps
    git                                       # the version of a build, its date
  )
fi
if [ "$mode" = test ]; then
  packages+=(
    googletest python3                        # unit and end-to-end tests
    strace                                    # the crash test: a kill at each system call
    wine wine64                               # the Windows tests
    libclang-rt-14-dev                        # fuzzing with libFuzzer
    lld                                       # linking the clang build of morvelin.exe
    locales                                   # ja_JP.UTF-8: code page 932 in wine; the texts in other sets
    lintian help2man                          # the Debian package's checks, a page made from --help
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
# The locales the tests run the command under, as /etc/locale.gen lists
# them. Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives
# 932, the code page of the command's names and texts. Under ja_JP.EUC-JP
# and en_US (ISO-8859-1) the POSIX command writes its texts in those sets.
# Only the tests need them.
locales=()
[ "$mode" = test ] && locales=("ja_JP.UTF-8 UTF-8" "ja_JP.EUC-JP EUC-JP"
                               "en_US ISO-8859-1")
# has_locale "NAME SET": the system has that locale (locale -a writes
# ja_JP.EUC-JP as ja_jp.eucjp).
has_locale() {
  local name=${1%% *}
  name=$(echo "$name" | tr -d -- '-' | tr 'A-Z' 'a-z')
  locale -a 2>/dev/null | tr -d -- '-' | tr 'A-Z' 'a-z' | grep -qxF "$name"
}
missing_locales=()
for wanted in "${locales[@]}"; do
  has_locale "$wanted" || missing_locales+=("$wanted")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps.sh: missing: ${missing[*]:-} ${missing_locales[*]:-}" >&2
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

if [ ${#missing_locales[@]} -gt 0 ]; then
  for wanted in "${missing_locales[@]}"; do
    echo "Generating the locale ${wanted%% *}"
    if grep -qx "# *$wanted" /etc/locale.gen 2>/dev/null; then
      "${as_root[@]}" sed -i "s/^# *\($wanted\)\$/\1/" /etc/locale.gen
    elif ! grep -qx "$wanted" /etc/locale.gen 2>/dev/null; then
      echo "$wanted" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${as_root[@]}" locale-gen >/dev/null
fi

#!/bin/bash
# Installs the Debian packages that building and testing need, and only
# those that are missing: on a ready machine this does no network work.
set -eu

packages=(
  cmake ninja-build g++ googletest python3
  libc-bin                                  # iconv, for samples and checks
  g++-mingw-w64-x86-64 wine wine64          # the Windows build and its tests
  clang                                     # fuzzing
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps.sh: missing packages: ${missing[*]}" >&2
  echo "install-deps.sh: run as root, or install sudo" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"

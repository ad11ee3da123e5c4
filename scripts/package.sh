#!/bin/bash
# Builds the command's packages into build/packages/:
#   morvelin_VERSION_amd64.deb    the Debian package, from build/package
#   clang/morvelin_VERSION_amd64.deb  the same built by clang, from
#                                 build/package-clang, for the tests only
#   morvelin-VERSION-win64.zip    the Windows zip, from build/package-windows
# All are made by CPack from the install rules (cmake/packaging.cmake).
set -eu
. "$(dirname "$0")/common.sh"

"$REPO/scripts/install-deps.sh" package
# The package's files and directories get their modes from the install
# rules; the members of the .deb itself (CPack writes them as files first)
# from the umask, which is therefore the same for every build.
umask 022
out="$BUILD/packages"
rm -rf "$out"
mkdir -p "$out"

# The help screen shows the build date: the date of the last commit, as
# Debian dates a package by its changelog, so that building the same sources
# again gives the same packages.
if commit_time=$(git -C "$REPO" log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$commit_time
fi

# The Debian package is built with the flags Debian builds its own packages
# with (all of its hardening), and warnings still fail the build. -Wdate-time
# is left out: the build date is part of the help screen. Like
# dpkg-buildpackage, the flags are taken in the source tree, which their
# -ffile-prefix-map takes out of the debugging information, and so out of
# the build ID that stays in the stripped command: the package is the same
# wherever the tree lies.
cd "$REPO"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags="-Werror ${cppflags//-Wdate-time/} $(dpkg-buildflags --get CXXFLAGS)"
# deb_package NAME DIR [CMAKE OPTION...]: builds build/NAME with those flags
# and puts its Debian package into DIR.
deb_package() {
  local name=$1 dir=$2
  shift 2
  configure_and_build "$name" -DCMAKE_BUILD_TYPE=Release -DMORVELIN_TESTS=OFF \
    -DMORVELIN_DEBIAN_LAYOUT=ON "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" "$@"
  (cd "$BUILD/$name" && cpack -G DEB -B "$dir" >/dev/null)
  rm -rf "$dir/_CPack_Packages"
}
echo "== Debian package"
deb_package package "$out"
# The same package built by clang, which test-packages.sh checks alike.
echo "== Debian package built by clang"
deb_package package-clang "$out/clang" -DCMAKE_CXX_COMPILER=clang++

echo "== Windows zip"
configure_and_build package-windows -DCMAKE_BUILD_TYPE=Release \
  -DMORVELIN_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64.cmake"
(cd "$BUILD/package-windows" && cpack -G ZIP -B "$out" >/dev/null)

rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb "$out"/clang/*.deb "$out"/*.zip

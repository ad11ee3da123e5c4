#!/bin/bash
# Tests what scripts/package.sh made in build/packages/:
#   - the Debian package: its layout (the executable in /usr/lib/morvelin,
#     /usr/bin/morvelin and the configuration file links), its conffile
#     /etc/morvelin.cfg, an install, removal and purge by dpkg in a
#     throwaway root; its command run in a copy of its tree made the root,
#     reading /etc/morvelin.cfg through the link and converting the
#     samples; lintian on the package and on its copyright file's format;
#   - its manual page: ASCII, and groff and man show it without a warning;
#   - the Debian package built by clang, as the first;
#   - the Windows zip, unpacked: its README for Windows users in code page
#     932 with CR LF, the licence and the notices; the executable's version
#     resource and manifest; its morvelin.exe converts the samples under
#     wine with the configuration file that lies beside it;
#   - the build's version, an upgrade of the previous commit's, and the
#     packages built again from two clones of the commit in other paths,
#     under umask 002 and 022: the same bytes.
set -euo pipefail
. "$(dirname "$0")/common.sh"

# The version the packages of this commit carry (cmake/version.cmake): the
# upstream $VERSION, or a snapshot of it.
build_version=$(cmake -P "$REPO/cmake/version.cmake")
deb="$BUILD/packages/morvelin_${build_version}_amd64.deb"
deb_clang="$BUILD/packages/clang/morvelin_${build_version}_amd64.deb"
zip="$BUILD/packages/morvelin-${build_version}-win64.zip"
for package in "$deb" "$deb_clang" "$zip"; do
  [ -f "$package" ] || { echo "test-packages: $package is missing (scripts/package.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  if "${@:2}"; then
    echo "ok: $1"
  else
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
  fi
}

# The result lines of `morvelin /c '*.txt'` on the samples with the default
# settings, as code page 932 bytes with the given newline: converted files
# and the refused Shift JIS file; the unchanged ASCII file is not shown.
expected_results() {
  printf '%s\n' "already-sjis.txt:第2行シフトJIS検出" "katakana.txt    :4" \
                "prose-crlf.txt  :4" "prose-lf.txt    :5" |
    sed "s/\$/$1/" | iconv -f UTF-8 -t CP932
}

# Copies the samples into a new folder DIR.
copy_samples() {
  mkdir -p "$1"
  cp "$REPO"/samples/*.txt "$1"
}

# Each EUC-JP sample in DIR holds what iconv makes of it; the ASCII and the
# Shift JIS sample are as they were.
samples_converted() {
  local dir=$1 name
  for name in prose-lf prose-crlf katakana; do
    iconv -f EUC-JP -t SHIFT_JIS "$REPO/samples/$name.txt" |
      cmp -s - "$dir/$name.txt" || { echo "$name.txt differs" >&2; return 1; }
  done
  for name in ascii already-sjis; do
    cmp -s "$REPO/samples/$name.txt" "$dir/$name.txt" ||
      { echo "$name.txt was changed" >&2; return 1; }
  done
}

# The help's report of the configuration file, in UTF-8, as the example
# file sets it.
example_switches="・現在設定=/f- /t- /o- /bin- /u- /nl- /c- /s- /i- /p- /l200K /v=ce"

# Runs COMMAND... and compares its standard output with the file EXPECTED
# and its exit code with CODE.
output_is() {
  local expected=$1 code=$2 status=0
  shift 2
  "$@" > "$work/out" || status=$?
  [ "$status" -eq "$code" ] || { echo "exit code $status, not $code" >&2; return 1; }
  cmp -s "$expected" "$work/out" || { echo "output differs:" >&2; cat -A "$work/out" >&2; return 1; }
}

# What the package installs besides directories: each file's path, and
# each link's as "path -> target".
expected_layout() {
  printf '%s\n' /etc/morvelin.cfg \
    "/usr/bin/morvelin -> ../lib/morvelin/morvelin" \
    /usr/lib/morvelin/morvelin \
    "/usr/lib/morvelin/morvelin.cfg -> /etc/morvelin.cfg" \
    /usr/share/doc/morvelin/NEWS.gz /usr/share/doc/morvelin/README.md \
    /usr/share/doc/morvelin/changelog.gz \
    /usr/share/doc/morvelin/copyright /usr/share/man/man1/morvelin.1.gz
}
# The same of the tree at DIR as it stands, dpkg's database left out.
tree_layout() {
  (cd "$1" && find . -path ./var -prune -o -type l -printf '%p -> %l\n' \
     -o -type f -printf '%p\n') | sed 's/^\.//' | sort
}
layout_is() {  # layout_is DIR EXPECTED: the tree at DIR holds EXPECTED
  local actual
  actual=$(tree_layout "$1")
  [ "$actual" = "$2" ] || { echo "found:"; echo "$actual"; } >&2
  [ "$actual" = "$2" ]
}

# dpkg in the throwaway root $dpkg_root, quietly.
in_dpkg_root() {
  dpkg --root="$dpkg_root" --log=/dev/null --force-not-root --force-depends \
    "$@" >/dev/null 2>&1
}
removed_leaves() {  # removed_leaves ACTION EXPECTED: dpkg ACTION, then look
  in_dpkg_root "$1" morvelin && layout_is "$dpkg_root" "$2"
}

# The help of the command run by in_jail, in UTF-8: its tree has no
# locales, so the command writes code page 932.
jail_help() {
  LC_ALL=C "${in_jail[@]}" /usr/bin/morvelin /? | iconv -f CP932 -t UTF-8 \
    > "$work/help" || true
}

# check_installed_command ROOT: runs the command of the package unpacked in
# ROOT as the installed package runs it.
check_installed_command() {
  local root=$1
  # A copy of the package's tree made the root (with the libraries it links):
  # /usr/bin/morvelin reads /usr/lib/morvelin/morvelin.cfg, which is
  # /etc/morvelin.cfg.
  local jail="$root.jail" library
  cp -a "$root" "$jail"
  for library in $(ldd "$jail/usr/lib/morvelin/morvelin" | grep -o '/[^ ]*'); do
    cp -L --parents "$library" "$jail"
  done
  # The command finds itself through /proc/self/exe: the tree gets a /proc
  # of its own, in namespaces of its own (a user namespace too when not
  # root).
  mkdir -p "$jail/proc"
  in_jail=(unshare --mount --pid --fork "--mount-proc=$jail/proc")
  [ "$(id -u)" -eq 0 ] || in_jail+=(--map-root-user)
  in_jail+=(chroot "$jail")
  jail_help
  check "the help's version line names the project's version" \
    grep -q "^morvelin Ver $VERSION  [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\$" "$work/help"
  check "the report names /usr/lib/morvelin/morvelin.cfg" \
    grep -qxF "・設定ファイル=/usr/lib/morvelin/morvelin.cfg" "$work/help"
  check "the report lists the switch lines of /etc/morvelin.cfg, read through the link" \
    grep -qxF "$example_switches" "$work/help"
  printf '/v=a\n' >> "$jail/etc/morvelin.cfg"
  jail_help
  check "a line added to /etc/morvelin.cfg is in force" \
    grep -qxF "$example_switches /v=a" "$work/help"

  # The samples in the root of that tree, which is the command's current
  # directory there; /v=ce undoes the line added above.
  expected_results '' > "$work/expected-lf"
  cp "$REPO"/samples/*.txt "$jail"
  check "usr/bin/morvelin converts the samples" \
    output_is "$work/expected-lf" 2 \
      env LC_ALL=C "${in_jail[@]}" /usr/bin/morvelin /c /v=ce '*.txt'
  check "the samples hold the converted text" samples_converted "$jail"
}

# check_deb DEB ROOT: unpacks the Debian package DEB into ROOT and checks it.
check_deb() {
  local deb=$1 root=$2
  dpkg-deb -x "$deb" "$root"
  check "the package's version is the build's" \
    test "$(dpkg-deb -f "$deb" Version)" = "$build_version"
  zcat "$root/usr/share/doc/morvelin/changelog.gz" > "$root.changelog"
  check "the newest entry of its changelog is that version" \
    test "$(dpkg-parsechangelog -l "$root.changelog" -S Version)" = "$build_version"
  check "the dependencies are the shared libraries the command links" \
    grep -q 'libc6 (>= ' <<<"$(dpkg-deb -f "$deb" Depends)"
  check "the executable lies in /usr/lib/morvelin, linked from /usr/bin; its configuration file is a link to /etc/morvelin.cfg" \
    layout_is "$root" "$(expected_layout)"
  check "/etc/morvelin.cfg is the example, and the package's only conffile" \
    test "$(cat "$root/etc/morvelin.cfg")" = "$(cat "$REPO/packaging/morvelin.cfg")" \
      -a "$(dpkg-deb -I "$deb" conffiles)" = /etc/morvelin.cfg

  # dpkg itself, in a throwaway root: the package installs as it is laid
  # out, its removal leaves only the conffile, its purge nothing.
  dpkg_root="$root.dpkg"
  mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
  touch "$dpkg_root/var/lib/dpkg/status"
  check "dpkg --root installs it" in_dpkg_root -i "$deb"
  check "dpkg records /etc/morvelin.cfg as a conffile" \
    grep -qxE ' /etc/morvelin.cfg [0-9a-f]{32}' "$dpkg_root/var/lib/dpkg/status"
  check "the installed tree is the package's layout" \
    layout_is "$dpkg_root" "$(expected_layout)"
  check "dpkg -r leaves only the conffile" removed_leaves -r /etc/morvelin.cfg
  check "dpkg -P leaves nothing" removed_leaves -P ""

  # The command as the installed package runs it needs namespaces of its
  # own; a machine that grants none (a container without them) skips it.
  local probe=(unshare --mount --pid --fork)
  [ "$(id -u)" -eq 0 ] || probe+=(--map-root-user)
  if "${probe[@]}" true 2>/dev/null; then
    check_installed_command "$root"
  else
    echo "skipped: the installed command in a root of its own (unshare is not allowed here)"
  fi

  check "lintian finds no error and no warning" \
    lintian --fail-on error,warning "$deb"
}

echo "== Debian package $(basename "$deb")"
root="$work/root"
check_deb "$deb" "$root"
# The same checks for the package built by clang: its command prints the
# same bytes.
echo "== Debian package built by clang"
check_deb "$deb_clang" "$work/root-clang"

# lintian checks the machine-readable format of a copyright file in a
# source package only: the package's file goes into a throwaway one.
source="$work/source/morvelin-$build_version"
mkdir -p "$source/debian/source"
cp "$root/usr/share/doc/morvelin/copyright" "$source/debian/copyright"
zcat "$root/usr/share/doc/morvelin/changelog.gz" > "$source/debian/changelog"
echo '3.0 (native)' > "$source/debian/source/format"
printf 'Source: morvelin\nMaintainer: %s\n\nPackage: morvelin\nArchitecture: any\nDescription: x\n x\n' \
  "$(dpkg-deb -f "$deb" Maintainer)" > "$source/debian/control"
(cd "$work/source" && dpkg-source -b "morvelin-$build_version" >/dev/null 2>&1)
copyright_format_clean() {
  lintian -C debian/copyright/dep5 -I --pedantic \
    "$work/source/morvelin_$build_version.dsc" 2>/dev/null | { ! grep .; }
}
check "the copyright file is in the machine-readable format (lintian)" \
  copyright_format_clean
# Every file is under the MIT licence, which the format calls Expat; its
# paragraph holds the text of LICENSE (after its title and copyright line)
# in the format's form: each line indented, "." for an empty one.
copyright_names_the_licence() {
  local file="$root/usr/share/doc/morvelin/copyright"
  grep -qx 'Files: \*' "$file" &&
    grep -qx 'Copyright: 2026 the morvelin authors' "$file" &&
    [ "$(grep -cx 'License: Expat' "$file")" -eq 2 ] &&
    cmp -s <(tail -n +5 "$REPO/LICENSE") \
      <(awk '/^License: Expat$/ { n++; next } n == 2' "$file" |
        sed 's/^ //; s/^\.$//')
}
check "the copyright file gives every file the MIT licence, with its text" \
  copyright_names_the_licence

echo "== the manual page"
page="$root/usr/share/man/man1/morvelin.1.gz"
check "the manual page names the build's version" \
  zgrep -qF "\"morvelin $build_version\" \"User Commands\"" "$page"
# groff and man run with every warning on; any message fails the check.
no_messages() {
  "$@" 2>&1 >/dev/null | { ! grep .; }
}
# Its non-ASCII characters are groff escapes, so that groff renders it
# without preconv, as any man(1) does.
check "the manual page's source is ASCII" \
  sh -c "! zcat '$page' | LC_ALL=C grep -q '[^ -~]'"
check "groff -ww finds nothing to warn about" \
  no_messages sh -c "zcat '$page' | groff -man -Tutf8 -ww -z"
check "man -l shows it without a warning" \
  no_messages man --warnings -E UTF-8 -l -Tutf8 -Z "$page"

echo "== the build's version"
count=$(git -C "$REPO" rev-list --count HEAD)
# A snapshot of the upstream version names the commit; the builds of two
# commits in a row, and the upstream version itself, are in dpkg's order.
check "the version is $VERSION or a snapshot of it that names the commit" \
  grep -qxE "${VERSION//./\\.}(\+git[0-9]{8}\.$count\.$(git -C "$REPO" rev-parse --short HEAD))?" <<<"$build_version"
previous=$(cmake -DCOMMIT=HEAD~1 -P "$REPO/cmake/version.cmake")
check "dpkg takes it for an upgrade of $previous and of $VERSION" \
  sh -c "dpkg --compare-versions '$build_version' gt '$previous' &&
         { [ '$build_version' = '$VERSION' ] ||
           dpkg --compare-versions '$build_version' gt '$VERSION'; }"

echo "== the same packages, built again elsewhere"
# Two clones of the commit in paths of different lengths, each built under
# its own umask and at its own time: every package holds the same bytes.

# build_again UMASK DIR: builds the packages of a clone of the commit in
# DIR under UMASK.
build_again() {
  git clone -q "$REPO" "$2"
  (umask "$1" && "$2/scripts/package.sh" > "$2.log" 2>&1) ||
    { cat "$2.log" >&2; return 1; }
}
same_packages() {
  local one="$work/again/morvelin" other="$work/again/in/another/place"
  build_again 002 "$one" && build_again 022 "$other" &&
    diff -r "$one/build/packages" "$other/build/packages" >&2
}
check "two builds of the .deb, the clang .deb and the zip are byte-identical" \
  same_packages

echo "== Windows zip $(basename "$zip")"
unzip -q "$zip" -d "$work/zip"
folder="$work/zip/morvelin-$build_version-win64"
check "the zip holds morvelin.exe, morvelin.cfg, README.txt, the licence and the notices" \
  test "$(ls "$folder" | tr '\n' ' ')" = "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt morvelin.cfg morvelin.exe "
# CR LF text: every line ends in CR LF, and without the CRs it is the
# original text (read from standard input when ORIGINAL is -).
is_crlf_copy() {
  [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l < "$1")" ] &&
    tr -d '\r' < "$1" | cmp -s - "$2"
}
# The README for Windows users is the UTF-8 source with its version, in
# code page 932 with CR LF newlines: Japanese first, then English.
windows_readme_is_cp932() {
  local readme="$folder/README.txt"
  ! iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 &&
    iconv -f CP932 -t UTF-8 "$readme" > "$work/readme-utf8" &&
    is_crlf_copy "$work/readme-utf8" \
      <(sed "s/@MORVELIN_BUILD_VERSION@/$build_version/" "$REPO/packaging/windows/README.txt") &&
    head -1 "$work/readme-utf8" | grep -qF "morvelin $build_version - EUC→シフトJIS変換コマンド" &&
    [ "$(grep -n '■ 概要' "$work/readme-utf8" | cut -d: -f1)" -lt \
      "$(grep -nx $'English\r' "$work/readme-utf8" | cut -d: -f1)" ]
}
check "README.txt is the Windows users' README, code page 932 with CR LF" \
  windows_readme_is_cp932
check "the README names /?, the configuration file, the exit codes, the licence and the notices" \
  sh -c "for text in 'morvelin /?' 'morvelin.cfg' '■ 終了コード' '■ 書き換えの安全性' LICENSE.txt THIRD-PARTY-NOTICES.txt; do
           grep -qF \"\$text\" '$work/readme-utf8' || exit 1; done"
check "morvelin.cfg is the example with CR LF newlines" \
  is_crlf_copy "$folder/morvelin.cfg" "$REPO/packaging/morvelin.cfg"
check "LICENSE.txt is the licence with CR LF newlines" \
  is_crlf_copy "$folder/LICENSE.txt" "$REPO/LICENSE"
check "THIRD-PARTY-NOTICES.txt holds the notices with CR LF newlines" \
  is_crlf_copy "$folder/THIRD-PARTY-NOTICES.txt" \
    "$REPO/packaging/windows/THIRD-PARTY-NOTICES.txt"
check "the notices cover the GCC runtime, the mingw-w64 runtime and winpthreads" \
  sh -c "for text in 'GCC RUNTIME LIBRARY EXCEPTION' 'License: ZPL-2.1' 'Lucent Technologies' '3. winpthreads' 'Lockless Inc.'; do
           grep -qF \"\$text\" '$folder/THIRD-PARTY-NOTICES.txt' || exit 1; done"

# The resources, as windres reads them back from the executable: the
# version information with the project's version, and the manifest.
x86_64-w64-mingw32-windres -i "$folder/morvelin.exe" -O rc > "$work/resources" 2>&1 || true
# The file's version counts the commits, so that each build's is higher.
minor=$((10#${VERSION#*.}))
check "the version resource holds the project's version as the product's, the build's as the file's" \
  sh -c "grep -qx ' FILEVERSION ${VERSION%%.*}, $minor, $count, 0' '$work/resources' &&
         grep -qx ' PRODUCTVERSION ${VERSION%%.*}, $minor, 0, 0' '$work/resources' &&
         grep -qF 'VALUE \"FileVersion\", \"$build_version\"' '$work/resources' &&
         grep -qF 'VALUE \"ProductVersion\", \"$VERSION\"' '$work/resources'"
check "it names the product, describes the file and states the licence" \
  sh -c "grep -qF 'VALUE \"ProductName\", \"morvelin\"' '$work/resources' &&
         grep -qF 'VALUE \"FileDescription\", \"EUC-JP to Shift JIS conversion command\"' '$work/resources' &&
         grep -qF 'VALUE \"LegalCopyright\", \"Copyright (c) 2026 the morvelin authors. MIT License.\"' '$work/resources'"
# The manifest is resource 1 of type 24 (RT_MANIFEST); windres shows it
# as quoted lines with its quotes doubled.
sed -n '/^1 24 /,/^END/p' "$work/resources" | sed 's/""/"/g' > "$work/manifest"
check "the manifest asks to run as the invoker" \
  grep -qF '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' "$work/manifest"
check "the manifest names Windows Vista to 11 as supported" \
  test "$(grep -oE 'supportedOS Id="\{[0-9a-f-]{36}\}"' "$work/manifest" | sort -u | wc -l)" -eq 5
check "the manifest leaves the ANSI code page to the system (no activeCodePage)" \
  sh -c "grep -q assembly '$work/manifest' && ! grep -qi activeCodePage '$work/manifest'"
check "the manifest takes paths past MAX_PATH (longPathAware)" \
  grep -qF '<ws2:longPathAware>true</ws2:longPathAware>' "$work/manifest"

# Wine: the prefix of the Windows tests when they have made one, else a new
# one here; the code page 932 comes from the locale.
export LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$BUILD/windows/wineprefix/drive_c" ]; then
  export WINEPREFIX="$BUILD/windows/wineprefix"
else
  export WINEPREFIX="$work/wineprefix"
  wineboot -i </dev/null >/dev/null 2>&1
fi
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

expected_results $'\r' > "$work/expected-crlf"
copy_samples "$work/zip-run"
check "morvelin.exe converts the samples under wine" \
  output_is "$work/expected-crlf" 2 \
    env -C "$work/zip-run" wine "$folder/morvelin.exe" /c '*.txt'
check "the samples hold the converted text" samples_converted "$work/zip-run"
wine "$folder/morvelin.exe" /? </dev/null | iconv -f CP932 -t UTF-8 |
  tr -d '\r' > "$work/help-win" || true
check "morvelin.exe reads the morvelin.cfg beside it" \
  grep -qxF "$example_switches" "$work/help-win"

if [ "$failures" -gt 0 ]; then
  echo "test-packages: $failures check(s) failed" >&2
  exit 1
fi
echo "All package checks passed."

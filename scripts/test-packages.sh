#!/bin/bash
# Tests what scripts/package.sh made in build/packages/:
#   - the Debian package, unpacked into a temporary root: its usr/bin/morvelin
#     converts the samples with the example configuration file beside it;
#     lintian finds nothing to warn about;
#   - its manual page: groff and man show it without a warning;
#   - the Debian package built by clang, as the first;
#   - the Windows zip, unpacked: its morvelin.exe converts the samples under
#     wine with the configuration file that lies beside it; its README and
#     configuration file are CR LF text.
set -euo pipefail
. "$(dirname "$0")/common.sh"

deb="$BUILD/packages/morvelin_${VERSION}_amd64.deb"
deb_clang="$BUILD/packages/clang/morvelin_${VERSION}_amd64.deb"
zip="$BUILD/packages/morvelin-${VERSION}-win64.zip"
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
example_switches="・現在設定=/f- /t- /o- /bin- /nl- /c- /s- /i- /p- /l200K /v=ce"

# Runs COMMAND... and compares its standard output with the file EXPECTED
# and its exit code with CODE.
output_is() {
  local expected=$1 code=$2 status=0
  shift 2
  "$@" > "$work/out" || status=$?
  [ "$status" -eq "$code" ] || { echo "exit code $status, not $code" >&2; return 1; }
  cmp -s "$expected" "$work/out" || { echo "output differs:" >&2; cat -A "$work/out" >&2; return 1; }
}

# check_deb DEB ROOT: unpacks the Debian package DEB into ROOT and checks it.
check_deb() {
  local deb=$1 root=$2
  dpkg-deb -x "$deb" "$root"
  local command="$root/usr/bin/morvelin" doc="$root/usr/share/doc/morvelin"
  check "the package holds the command, its manual page and documents" \
    test -x "$command" -a -f "$root/usr/share/man/man1/morvelin.1.gz" \
         -a -f "$doc/README.md" -a -f "$doc/morvelin.cfg" -a -f "$doc/copyright"
  check "the package's version is the project's" \
    test "$(dpkg-deb -f "$deb" Version)" = "$VERSION"
  check "the dependencies are the shared libraries the command links" \
    grep -q 'libc6 (>= ' <<<"$(dpkg-deb -f "$deb" Depends)"

  cp "$doc/morvelin.cfg" "$root/usr/bin/morvelin.cfg"
  LC_ALL=C.UTF-8 "$command" /? > "$work/help" || true
  check "the help's version line names the project's version" \
    grep -q "^morvelin Ver $VERSION  [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\$" "$work/help"
  check "the report lists the example's switch lines" \
    grep -qxF "$example_switches" "$work/help"
  check "the report names the configuration file beside the command" \
    grep -qxF "・設定ファイル=$root/usr/bin/morvelin.cfg" "$work/help"

  expected_results '' > "$work/expected-lf"
  rm -rf "$work/deb-run"
  copy_samples "$work/deb-run"
  check "usr/bin/morvelin converts the samples" \
    output_is "$work/expected-lf" 2 \
      env -C "$work/deb-run" LC_ALL=C "$command" /c '*.txt'
  check "the samples hold the converted text" samples_converted "$work/deb-run"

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

echo "== the manual page"
page="$root/usr/share/man/man1/morvelin.1.gz"
check "the manual page names the version" \
  zgrep -q "^\.TH MORVELIN 1 .*\"morvelin $VERSION\"" "$page"
# groff and man run with every warning on; any message fails the check.
no_messages() {
  "$@" 2>&1 >/dev/null | { ! grep .; }
}
check "groff -ww finds nothing to warn about" \
  no_messages sh -c "zcat '$page' | groff -k -man -Tutf8 -ww -z"
check "man -l shows it without a warning" \
  no_messages man --warnings -E UTF-8 -l -Tutf8 -Z "$page"

echo "== Windows zip $(basename "$zip")"
unzip -q "$zip" -d "$work/zip"
folder="$work/zip/morvelin-$VERSION-win64"
check "the zip holds morvelin.exe with morvelin.cfg and README.txt beside it" \
  test "$(ls "$folder" | tr '\n' ' ')" = "README.txt morvelin.cfg morvelin.exe "
# CR LF text: every line ends in CR LF, and without the CRs it is the
# original text.
is_crlf_copy() {
  [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l < "$1")" ] &&
    tr -d '\r' < "$1" | cmp -s - "$2"
}
check "README.txt is the README with CR LF newlines" \
  is_crlf_copy "$folder/README.txt" "$REPO/README.md"
check "morvelin.cfg is the example with CR LF newlines" \
  is_crlf_copy "$folder/morvelin.cfg" "$REPO/packaging/morvelin.cfg"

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

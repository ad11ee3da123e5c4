#!/bin/bash
# Builds the command (release build) and runs it.
#   scripts/run.sh ARGUMENT...   runs the command with these arguments
#   scripts/run.sh               converts a copy of the samples in a new
#                                temporary folder and shows the result
set -eu
. "$(dirname "$0")/common.sh"

# Only what the command's own build needs: no test toolchain.
"$REPO/scripts/install-deps.sh" run
configure_and_build release "${RELEASE_OPTIONS[@]}" -DMORVELIN_TESTS=OFF \
  >/dev/null
command="$BUILD/release/morvelin"

if [ $# -gt 0 ]; then
  exec "$command" "$@"
fi

work=$(mktemp -d)
cp "$REPO"/samples/*.txt "$work"
cd "$work"
# The Shift JIS sample comes last: a refused file ends the run. /v=a shows
# every file's result line, the unchanged ASCII file's too.
files=(prose-lf.txt prose-crlf.txt katakana.txt ascii.txt already-sjis.txt)
echo "In $work:"
echo "\$ morvelin /v=a ${files[*]}"
# The command writes Shift JIS; iconv shows its result lines here in UTF-8.
status=0
LC_ALL=C "$command" /v=a "${files[@]}" > result.out || status=$?
iconv -f CP932 -t UTF-8 result.out
rm result.out
echo "(exit code $status)"
for file in "${files[@]}"; do
  newlines=LF
  if grep -q $'\r' "$file"; then newlines="CR LF"; fi
  echo
  echo "---- $file ($newlines newlines), read as Shift JIS:"
  iconv -f SHIFT_JIS -t UTF-8 "$file" | tr -d '\r'
done

#!/bin/bash
# Checks that the folders of src/ include each other one way only:
#   main -> cmdline, run -> options, convert, console -> stream, text
#   -> platform
# An include of a folder (or header) that the including folder may not use
# fails the check.
set -eu
cd "$(dirname "$0")/../src"

# What each folder may include besides its own headers: whole folders, or
# single headers of a folder beside it.
declare -A allowed=(
  [main]="cmdline run text platform"
  [cmdline]="text platform"
  [run]="options convert console text platform"
  # The help screen prints through the console.
  [options]="console stream text platform"
  [convert]="stream text platform"
  [console]="text platform"
  [stream]="platform"
  [text]="platform"
  [platform]=""
)

status=0
# The folders of the program (src/folders.txt), each with its rule.
files=(main.cpp)
for folder in $(grep '^[a-z]' folders.txt); do
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/$folder/ has no rule in scripts/check-includes.sh" >&2
    status=1
  fi
  files+=($folder/*.h $folder/*.cpp)
done
for file in "${files[@]}"; do
  folder=${file%%/*}
  [ "$file" = main.cpp ] && folder=main
  may=" $(echo ${allowed[$folder]}) "
  while read -r header; do
    used=${header%%/*}
    [ "$used" = "$folder" ] && continue
    case "$may" in
      *" $used "* | *" $header "*) ;;
      *) echo "src/$file includes $header, which $folder/ may not use" >&2
         status=1 ;;
    esac
  done < <(sed -n 's/^#include "\([a-z_]*\/[a-z_0-9]*\.h\)".*/\1/p' "$file" |
           sort -u)
done
exit $status

#!/bin/bash
# Checks that the folders of src/ include each other one way only:
#   main -> cmdline, run -> options -> convert, console -> stream, text
#   -> platform (its interfaces, each folder those it is handed)
# An include of a folder (or header) that the including folder may not use
# fails the check.
set -eu
cd "$(dirname "$0")/../src"

# What each folder may include besides its own headers: whole folders, or
# single headers of a folder beside it. Of the platform, a folder is handed
# only the interfaces it uses: the values (platform_types.h) and the
# interfaces' own headers; the record of all of them (platform.h) reaches
# only main and the run, and no folder sees an implementation (posix_*.h,
# win32_*.h).
values="platform/platform_types.h"
declare -A allowed=(
  [main]="cmdline run text platform/platform.h"
  [cmdline]="text $values platform/memory.h platform/names.h
             platform/process.h platform/console.h"
  [run]="options convert console text $values platform/platform.h
         platform/memory.h platform/files.h platform/names.h
         platform/console.h platform/process.h"
  # The help screen prints through the console; the argument scan asks the
  # names whether an argument beginning with '/' names a file.
  [options]="console stream text $values platform/memory.h platform/files.h
             platform/names.h platform/process.h platform/console.h"
  [convert]="stream text $values platform/memory.h platform/files.h"
  [console]="text $values platform/console.h"
  [stream]="$values platform/files.h"
  # The path helpers take the name syntax as a value; the string
  # duplicator is handed its memory.
  [text]="$values platform/memory.h"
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

#!/bin/bash
# Checks that the folders of src/ include each other one way only:
#   main -> cmdline, run -> options, convert, console -> text -> platform
# An include of a folder that the including folder may not use fails.
set -eu
cd "$(dirname "$0")/../src"

# The folders each folder may include besides its own.
declare -A allowed=(
  [main]="cmdline run platform"
  [cmdline]="text platform"
  [run]="options convert console text platform"
  [options]="console convert text platform"
  [convert]="text platform"
  [console]="text platform"
  [text]="platform"
  [platform]=""
)

status=0
for file in main.cpp */*.h */*.cpp; do
  folder=${file%%/*}
  [ "$file" = main.cpp ] && folder=main
  while read -r used; do
    [ "$used" = "$folder" ] && continue
    case " ${allowed[$folder]} " in
      *" $used "*) ;;
      *) echo "src/$file includes $used/, which $folder/ may not use" >&2
         status=1 ;;
    esac
  done < <(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u)
done
exit $status

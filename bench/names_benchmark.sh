#!/bin/bash
# Measures how long the release build takes with one pattern that matches
# 100,000 files: the directory search, the sort, the name column and the
# loop over files that need no change (/v= prints nothing). The figure is
# the best of three runs. Where strace is at hand, the system calls of one
# run are counted too: the directory is read once, by the expansion, and
# every name costs a fixed number of lookups (the name column's among them),
# never another directory scan.
#
#   bench/names_benchmark.sh           100,000 names
#   NAMES=20000 bench/names_benchmark.sh
set -eu
. "$(dirname "$0")/../scripts/common.sh"

names=${NAMES:-100000}
configure_and_build release "${RELEASE_OPTIONS[@]}" >/dev/null
command="$BUILD/release/morvelin"

bench_workdir names

# Plain ASCII files, so that each needs no change and stays as it is; the
# names come out of the directory in no particular order.
python3 - "$names" <<'PY'
import sys
for i in range(int(sys.argv[1])):
    with open("f%06d.txt" % ((i * 7919) % int(sys.argv[1])), "w") as f:
        f.write("plain\n")
PY

now_ns() { date +%s%N; }
best=
for i in 1 2 3; do
  start=$(now_ns)
  "$command" /v= '*.txt'
  end=$(now_ns)
  if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
done
# Every name reached the loop: with /v=u each unchanged file is listed, in
# ascending order.
listed=$("$command" /v=u '*.txt' | cut -d: -f1 | tr -d ' ')
count=$(echo "$listed" | wc -l)
[ "$count" -eq "$names" ] || { echo "only $count of $names names listed" >&2; exit 1; }
[ "$listed" = "$(echo "$listed" | LC_ALL=C sort)" ] || { echo "names out of order" >&2; exit 1; }

printf '%d names, *.txt expanded, sorted and processed: %d.%03d s (best of 3)\n' \
  "$names" $((best / 1000000000)) $((best / 1000000 % 1000))

if command -v strace >/dev/null; then
  strace -f -c -o calls.txt "$command" /v= '*.txt'
  echo "system calls of one run:"
  grep -E ' (getdents64|newfstatat|statx|stat|lstat|fstat|openat)$' calls.txt |
    awk '{ printf "  %-12s %d\n", $NF, $4 }'
fi

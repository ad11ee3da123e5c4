#!/bin/bash
# Measures how fast the release build converts a 100 MB EUC-JP file in
# place, beside iconv and cat reading the same file, all in this one run.
# Each figure is the best of three runs, in MB/s (10^6 bytes a second).
set -eu
. "$(dirname "$0")/../scripts/common.sh"

configure_and_build release "${RELEASE_OPTIONS[@]}" >/dev/null
command="$BUILD/release/morvelin"

bench_workdir bench

# Kanji and kana prose, ASCII lines, and half-width katakana, repeated to
# 100 MB. The first line is kanji, so the file is taken for EUC-JP at once.
python3 - <<'PY'
block = """\
日本語の文章を変換する速さを測るための試験用の文書です。
春は曙。やうやう白くなりゆく山際、少し明かりて、紫だちたる雲の細くたなびきたる。
This line is plain ASCII text, which passes through unchanged.
ｶﾀｶﾅ ﾊﾝｶｸ ﾃｽﾄ 12345
東京都千代田区、大阪府大阪市、北海道札幌市、福岡県福岡市、沖縄県那覇市。
価格は一万二千円（税込）、在庫は残り三点です。
""".encode("euc_jp")
size = 100 * 1000 * 1000
with open("master.txt", "wb") as f:
    f.write(block * (size // len(block)))
PY
bytes=$(stat -c %s master.txt)
iconv -f EUC-JP -t SHIFT_JIS master.txt > expected.txt

# now_ns: the wall clock in nanoseconds.
now_ns() { date +%s%N; }

# best_ns PREPARE RUN: the shortest of three timed RUNs, each after an
# untimed PREPARE.
best_ns() {
  local best= start end i
  for i in 1 2 3; do
    eval "$1"
    start=$(now_ns)
    eval "$2"
    end=$(now_ns)
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then
      best=$((end - start))
    fi
  done
  echo "$best"
}

morvelin_ns=$(best_ns 'cp master.txt work.txt' \
                      '"$command" work.txt >/dev/null')
# The converted file must be exactly what iconv makes of it.
cmp -s work.txt expected.txt || { echo "converted file differs from iconv's" >&2; exit 1; }
iconv_ns=$(best_ns ':' 'iconv -f EUC-JP -t SHIFT_JIS master.txt >/dev/null')
cat_ns=$(best_ns ':' 'cat master.txt >/dev/null')
# The command writes a whole new file and replaces the old one; these two
# pay for writing a file as well, for a like-for-like comparison.
iconv_file_ns=$(best_ns 'rm -f out.txt' 'iconv -f EUC-JP -t SHIFT_JIS master.txt >out.txt')
cat_file_ns=$(best_ns 'rm -f out.txt' 'cat master.txt >out.txt')

echo "EUC-JP file of $bytes bytes in ${work%/*}, best of 3:"
for row in "morvelin (in place):$morvelin_ns" \
           "iconv -f EUC-JP -t SHIFT_JIS:$iconv_ns" "cat:$cat_ns" \
           "iconv ... >file:$iconv_file_ns" "cat >file:$cat_file_ns"; do
  awk -v name="${row%%:*}" -v ns="${row##*:}" -v bytes="$bytes" \
    'BEGIN { printf "  %-30s %8.1f MB/s  (%.3f s)\n", name, bytes * 1000 / ns, ns / 1e9 }'
done

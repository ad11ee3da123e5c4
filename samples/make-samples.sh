#!/bin/bash
# Writes the sample files from the UTF-8 texts below: four in EUC-JP that
# the command converts or leaves alone, and one already in Shift JIS, which
# it refuses. The texts avoid '\' and '~', whose Shift JIS meaning differs
# from ASCII, so that iconv's conversion is the exact expected result.
set -eu
cd "$(dirname "$0")"

# prose-lf.txt: kanji, hiragana and katakana prose, LF newlines.
cat <<'TEXT' | iconv -f UTF-8 -t EUC-JP > prose-lf.txt
川沿いの古い町
朝の川には霧がかかり、橋の上を自転車がゆっくりと渡っていく。
八百屋の店先には、大根と白菜が山のように積まれている。
昼になると、食堂の窓から味噌汁の湯気が立ちのぼる。
夕方、子供たちは「また明日ね」と言って家へ帰った。
TEXT

# prose-crlf.txt: the same kind of text with CR LF newlines, which the
# converted file keeps.
cat <<'TEXT' | sed 's/$/\r/' | iconv -f UTF-8 -t EUC-JP > prose-crlf.txt
会議の議事録（第三回）
一、図書室の開館時間を午後七時まで延長する。
二、古い机と椅子を十二月までに入れ替える。
三、次回は来月の第二水曜日、午後三時から行う。
TEXT

# katakana.txt: half-width katakana, which EUC-JP writes after the byte
# 0x8E. The first line holds full-width characters, so the file is taken
# for EUC-JP from the start.
cat <<'TEXT' | iconv -f UTF-8 -t EUC-JP > katakana.txt
品名と数量の一覧（半角カナ）
ﾘﾝｺﾞ 3個
ﾊﾞﾅﾅ 1房
ｺｰﾋｰ豆 200g
TEXT

# ascii.txt: plain ASCII; no line changes, so the file is left untouched.
cat <<'TEXT' > ascii.txt
This file holds plain ASCII text only.
Nothing in it needs converting, so it stays exactly as it is.
TEXT

# already-sjis.txt: already Shift JIS; the command refuses it and names the
# first line with a Shift JIS character.
cat <<'TEXT' | iconv -f UTF-8 -t SHIFT_JIS > already-sjis.txt
Notes
この文章はすでにシフトJISで書かれている。
TEXT

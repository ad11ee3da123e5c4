#!/usr/bin/env python3
"""Writes the tables of the language test: for each two-byte cell of EUC
(lead and trail byte 0xA1-0xFE), how much likelier it makes a text Korean in
EUC-KR or Chinese in GB2312 than Japanese in EUC-JP.

The three are learnt from text that Debian installs: the manual pages in
/usr/share/man/ja, ko and zh_CN (UTF-8, turned into EUC-JP, EUC-KR and
GB2312 with iconv, which drops the few characters a set lacks) and, for
Japanese, the EUC-JP dictionaries of skkdic, skkdic-extra, kakasi-dic and
mecab-ipadic. Other text (the message catalogs of /usr/share/locale) is kept
out of them, so that the tests can measure the tables on text they have not
seen. The file written records a digest of what it was made from.

    scripts/make-language-tables.py          rewrites src/convert/language_scores.h
    scripts/make-language-tables.py --check  exits 1 when the file is not what
                                             the script writes; 77 (skipped)
                                             when the text installed here is
                                             not the text it was made from
"""

import collections
import glob
import gzip
import hashlib
import math
import os
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
OUTPUT = REPO / "src/convert/language_scores.h"
MAN = "/usr/share/man"
SKIPPED = 77

CELLS = 94 * 94
# The two-byte characters of EUC text, found as the converter finds them: a
# high byte begins a character with the byte after it when that is a trail
# byte, 0x8F begins one of three bytes, and any other high byte stands alone.
CHARACTER = re.compile(rb"\x8f[\xa1-\xfe][\xa1-\xfe]|"
                       rb"[\x8e\x90-\x9f\xa1-\xfe][\xa0-\xfe]|[\x80-\xff]")

# How the three models are smoothed: the weight of the Japanese manual pages
# beside the dictionaries, whose word lists are far larger; the share of
# each model spread evenly over the cells its set can hold at all (code
# page 932's characters, the 2350 Hangul syllables of rows 0xB0-0xC8 in
# EUC-KR, the 3755 common hanzi of rows 0xB0-0xD7 in GB2312), which stands
# for the characters that the text learnt from lacks; and the share spread
# over every cell.
JAPANESE_PAGES_WEIGHT = 0.3
SET_SHARE = 0.03
EVEN_SHARE = 0.001
# A score is the logarithm of the likelihood ratio in steps of a factor of
# 8 (3 bits), rounded and kept within these bounds.
STEP = math.log(8)
LOWEST, HIGHEST = -4, 3


def fail(message):
    sys.exit("make-language-tables: " + message)


def manual_pages(language):
    """The manual pages of a language, by path: the files, not the links
    that name the same page again."""
    return sorted(p for p in glob.glob(f"{MAN}/{language}/man*/*")
                  if os.path.isfile(p) and not os.path.islink(p))


def dictionaries():
    """The EUC-JP dictionaries, by path, each file once."""
    paths = [p for p in sorted(glob.glob("/usr/share/skk/SKK-JISYO*"))
             if os.path.isfile(p) and not os.path.islink(p)]
    paths += glob.glob("/usr/share/kakasi/itaijidict")
    paths += sorted(glob.glob("/usr/share/mecab/dic/ipadic/*.csv"))
    return paths


def sources():
    """What each model is learnt from: lists of (path, charset), the
    charset None for text that is EUC-JP already."""
    return {
        "pages_ja": [(p, "EUC-JP") for p in manual_pages("ja")],
        "dictionaries": [(p, None) for p in dictionaries()],
        "pages_ko": [(p, "EUC-KR") for p in manual_pages("ko")],
        "pages_zh": [(p, "GB2312") for p in manual_pages("zh_CN")],
    }


def raw(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        return f.read()


def digest(groups):
    h = hashlib.sha256()
    for group in groups.values():
        for path, _ in group:
            h.update(path.encode() + b"\0" + raw(path) + b"\0")
    return h.hexdigest()


def counts(group):
    """How often each cell occurs in the text of a group."""
    found = collections.Counter()
    for path, charset in group:
        data = raw(path)
        if charset:
            data = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", charset],
                                  input=data, capture_output=True).stdout
        for c in CHARACTER.findall(data):
            if len(c) == 2 and c[0] >= 0xA1 and c[1] >= 0xA1:
                found[(c[0] - 0xA1) * 94 + c[1] - 0xA1] += 1
    return found


def frequencies(found):
    total = sum(found.values())
    if total == 0:
        fail("no two-byte character in the text")
    return [found[c] / total for c in range(CELLS)]


def shift_jis(cell):
    """The Shift JIS pair of a cell, by the converter's arithmetic."""
    row, col = cell // 94 + 0x21, cell % 94 + 0x21
    lead = ((row - 0x21) >> 1) + 0x81
    lead += 0x40 if lead >= 0xA0 else 0
    trail = col + 0x1F + (col + 0x1F >= 0x7F) if row & 1 else col + 0x7E
    return bytes([lead, trail])


def code_page_932_cells():
    """The cells whose Shift JIS pair is a character of code page 932 (not
    one of its private use codes)."""
    cells = []
    for cell in range(CELLS):
        try:
            char = shift_jis(cell).decode("cp932")
        except UnicodeDecodeError:
            continue
        if unicodedata.category(char) != "Co":
            cells.append(cell)
    return cells


def rows(first, last):
    """The cells of the lead bytes first to last."""
    return list(range((first - 0xA1) * 94, (last - 0xA1 + 1) * 94))


def smoothed(learnt, set_cells):
    """The learnt frequencies with SET_SHARE spread over set_cells and
    EVEN_SHARE over all cells."""
    in_set = set(set_cells)
    return [(1 - SET_SHARE - EVEN_SHARE) * f
            + (SET_SHARE / len(in_set) if c in in_set else 0)
            + EVEN_SHARE / CELLS
            for c, f in enumerate(learnt)]


def scores(model, japanese):
    return [max(LOWEST, min(HIGHEST, round(math.log(m / j) / STEP)))
            for m, j in zip(model, japanese)]


def table(name, values):
    lines = [f"inline constexpr const char* const {name}[94] = {{"]
    for row in range(94):
        digits = "".join(str(v - LOWEST) for v in values[row * 94:row * 94 + 94])
        lines.append(f"    // 0x{row + 0xA1:02X}")
        lines.append(f'    "{digits[:47]}"')
        lines.append(f'    "{digits[47:]}",')
    lines.append("};")
    return lines


def generate(groups, made_from):
    found = {k: counts(v) for k, v in groups.items()}
    pages, words = frequencies(found["pages_ja"]), frequencies(found["dictionaries"])
    japanese = smoothed([JAPANESE_PAGES_WEIGHT * p + (1 - JAPANESE_PAGES_WEIGHT) * w
                         for p, w in zip(pages, words)], code_page_932_cells())
    korean = smoothed(frequencies(found["pages_ko"]), rows(0xB0, 0xC8))
    chinese = smoothed(frequencies(found["pages_zh"]), rows(0xB0, 0xD7))
    n = {k: len(v) for k, v in groups.items()}
    text = [
        "// Generated by scripts/make-language-tables.py: run the script to",
        "// remake it; do not edit or reformat it.",
        "// clang-format off",
        "//",
        "// For each two-byte cell of EUC text (lead and trail byte 0xA1-0xFE),",
        "// how much likelier it makes the text Korean in EUC-KR, and Chinese in",
        "// GB2312, than Japanese in EUC-JP: the logarithm of the ratio of the",
        "// cell's frequencies, in steps of a factor of 8 (3 bits), rounded and",
        f"// kept within {LOWEST} to {HIGHEST}. Each row of a table is a lead byte,"
        " each",
        "// digit a trail byte from 0xA1 on; digit d stands for the score",
        "// d + kLowestLanguageScore.",
        "//",
        "// The frequencies were counted in text that Debian installs:",
        f"// {n['pages_ja']} Japanese, {n['pages_ko']} Korean and {n['pages_zh']}"
        " Chinese manual pages",
        "// (/usr/share/man/ja, ko, zh_CN) turned into their EUC forms by iconv,",
        f"// and {n['dictionaries']} dictionaries of skkdic, skkdic-extra, kakasi-dic"
        " and",
        "// mecab-ipadic, which are Japanese. Each model gives a small share to",
        "// the cells its set has characters for and it has not seen, and to",
        "// every other cell less.",
        f"// Digest of that text: {made_from}",
        "",
        "#ifndef MORVELIN_CONVERT_LANGUAGE_SCORES_H_",
        "#define MORVELIN_CONVERT_LANGUAGE_SCORES_H_",
        "",
    ]
    text += [f"inline constexpr int kLowestLanguageScore = {LOWEST};",
             f"inline constexpr int kHighestLanguageScore = {HIGHEST};", ""]
    text += table("kKoreanScores", scores(korean, japanese))
    text.append("")
    text += table("kChineseScores", scores(chinese, japanese))
    text += ["", "#endif  // MORVELIN_CONVERT_LANGUAGE_SCORES_H_", ""]
    return "\n".join(text)


def recorded_digest():
    if not OUTPUT.exists():
        return None
    m = re.search(r"^// Digest of that text: (\w+)$",
                  OUTPUT.read_text(encoding="ascii"), re.M)
    return m.group(1) if m else None


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    groups = sources()
    missing = [k for k, v in groups.items() if not v]
    if missing:
        message = "no text for " + ", ".join(missing)
        if check:
            print("make-language-tables: skipped: " + message)
            sys.exit(SKIPPED)
        fail(message)
    made_from = digest(groups)
    if check and made_from != recorded_digest():
        print("make-language-tables: skipped: the text installed here is not "
              f"the text {OUTPUT.relative_to(REPO)} was made from")
        sys.exit(SKIPPED)
    text = generate(groups, made_from)
    old = OUTPUT.read_text(encoding="ascii") if OUTPUT.exists() else None
    if old == text:
        return
    if check:
        fail(f"{OUTPUT.relative_to(REPO)} is not what the script makes of the "
             "text it was made from: run scripts/make-language-tables.py")
    OUTPUT.write_text(text, encoding="ascii")
    print("wrote", OUTPUT.relative_to(REPO))


if __name__ == "__main__":
    main()

"""The language test on real text. Debian's Korean and Chinese manual pages,
in EUC-KR and GB2312, are refused and left as they were, and in Big5
refused as not EUC; the Japanese pages in EUC-JP convert as iconv converts
them (the EUC-JP dictionaries do in test_dictionaries.py); no Japanese line
with enough characters to judge, taken as a file, is refused as Korean or
Chinese. The tables were learnt from the manual pages and the dictionaries;
the message catalogs of /usr/share/locale, kept out of them, measure the
test on text it has not seen. Each test prints its counts."""

import glob
import gzip
import os
import re
import struct
import subprocess
import tempfile
import unittest

from morvelin_e2e import CONFIG, E2ETestCase, on_wine, sjis
from test_dictionaries import (euc_dictionaries, euc_to_shift_jis, lines_of,
                               run_all)

MAN = "/usr/share/man"
LOCALE = "/usr/share/locale"
# The EUC form of each language's text, and the result that refuses it.
CODES = {"ja": "EUC-JP", "ko": "EUC-KR", "zh_CN": "GB2312"}
REFUSAL = {"ja": None, "ko": sjis("EUC-KR検出"), "zh_CN": sjis("GB2312検出")}
LANGUAGE_REFUSALS = (REFUSAL["ko"], REFUSAL["zh_CN"])
# The fewest two-byte characters that a file is judged on, and the most.
MINIMUM, SAMPLE = 16, 1024
# The dictionaries' lines are judged in this many tests.
DICTIONARY_SHARES = 4
# The characters as the command finds them: a high byte begins a character
# with a trail byte after it, 0x8F one of three bytes; others stand alone.
CHARACTER = re.compile(rb"\x8f[\xa1-\xfe][\xa1-\xfe]|"
                       rb"[\x8e\x90-\x9f\xa1-\xfe][\xa0-\xfe]|[\x80-\xff]")


def characters(data):
    """The two-byte characters of EUC text that the test scores: both bytes
    0xA1-0xFE."""
    return sum(1 for c in CHARACTER.findall(data)
               if len(c) == 2 and c[0] >= 0xA1 and c[1] >= 0xA1)


def iconv(data, code, source="UTF-8"):
    """The text in `code`, without the few characters that it lacks."""
    return subprocess.run(["iconv", "-c", "-f", source, "-t", code],
                          input=data, capture_output=True).stdout


def manual_pages(language, code):
    """The manual pages of a language in `code`, by page name: the files,
    not the links that name a page again."""
    pages = {}
    for path in sorted(glob.glob("%s/%s/man*/*" % (MAN, language))):
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            pages[os.path.basename(path).removesuffix(".gz")] = iconv(f.read(),
                                                                      code)
    return pages


def catalog_text(path):
    """The translations of a compiled message catalog, one a line, in
    UTF-8."""
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">"
    count, _, translations = struct.unpack(order + "III", data[8:20])
    texts = []
    for i in range(count):
        length, at = struct.unpack(order + "II",
                                   data[translations + 8 * i:][:8])
        texts.append(data[at:at + length].replace(b"\0", b"\n"))
    # The first translation is the header, which names the charset.
    charset = re.search(rb"charset=([-\w]+)", texts[0] if texts else b"")
    text = b"\n".join(texts[1:]) + b"\n"
    if charset and charset.group(1).upper() not in (b"UTF-8", b"UTF8"):
        text = iconv(text, "UTF-8", charset.group(1).decode())
    return text


def catalogs(language, code):
    return {os.path.basename(p).removesuffix(".mo"):
            iconv(catalog_text(p), code)
            for p in sorted(glob.glob("%s/%s/LC_MESSAGES/*.mo"
                                      % (LOCALE, language)))}


def judged_lines(texts):
    """The lines of `texts` with enough characters to judge, each once."""
    lines = set()
    for data in texts:
        for line in lines_of(data):
            if characters(line) >= MINIMUM:
                lines.add(line)
    return sorted(lines)


@unittest.skipUnless(all(glob.glob("%s/%s/man*/*" % (MAN, language))
                         for language in ("ja", "ko", "zh_CN", "zh_TW")),
                     "needs the Japanese, Korean and Chinese manual pages")
class LanguageTest(E2ETestCase):

    def setUp(self):
        # Hundreds of thousands of small files: in memory where there is a
        # place for them, so that the disk takes no part.
        if os.access("/dev/shm", os.W_OK):
            tempfile.tempdir, saved = "/dev/shm", tempfile.tempdir
            self.addCleanup(setattr, tempfile, "tempdir", saved)
        super().setUp()

    def judge(self, files, switches=()):
        """Writes `files` (name: bytes), runs the command on all of them
        (its own wildcard: the names would not fit on a Windows command
        line) and returns each one's result."""
        for name, data in files.items():
            self.write(name, data)
        return run_all(self, list(switches), ["*"], timeout=1800)

    def test_manual_pages_are_refused_by_language_or_converted(self):
        pages = {}
        for language, code in CODES.items():
            for name, data in manual_pages(language, code).items():
                pages["%s-%s" % (language, name)] = (language, data)
        big5 = {"zh_TW-" + n: d for n, d in manual_pages("zh_TW",
                                                         "BIG5").items()}
        results = self.judge({**{n: d for n, (_, d) in pages.items()}, **big5})
        counts = {}
        for name, (language, data) in pages.items():
            with self.subTest(name):
                if REFUSAL[language] and characters(data) >= MINIMUM:
                    self.assertEqual(results[name], REFUSAL[language])
                    self.assertEqual(self.read(name), data)
                    outcome = "refused"
                else:
                    self.assertRegex(results[name], rb"^\d+$")
                    self.assertEqual(self.read(name), euc_to_shift_jis(data))
                    outcome = "converted"
                counts[language, outcome] = counts.get((language, outcome),
                                                       0) + 1
        for name, data in big5.items():
            with self.subTest(name):
                self.assertRegex(results[name], re.escape(sjis("第")) +
                                 rb"\d+" + re.escape(sjis("行EUC以外のコード検出")))
                self.assertEqual(self.read(name), data)
        print("\nmanual pages: %s; Big5 %d refused as not EUC" % (
            ", ".join("%s %s %d" % (l, o, n)
                      for (l, o), n in sorted(counts.items())), len(big5)))
        # Each language's pages are there, and Korean and Chinese ones with
        # enough characters are refused: none of them converts.
        self.assertEqual(sorted(counts), [("ja", "converted"),
                                          ("ko", "refused"),
                                          ("zh_CN", "refused")])
        # Forced, they convert.
        forced = sorted(n for n, (l, _) in pages.items() if l != "ja")
        results = run_all(self, ["/f"], forced)
        for name in forced:
            with self.subTest(name, switches="/f"):
                self.assertRegex(results[name], rb"^\d+$")
        self.assert_no_temp_files()

    @unittest.skipUnless(all(glob.glob("%s/%s/LC_MESSAGES/*.mo"
                                       % (LOCALE, language))
                             for language in CODES),
                         "needs Japanese, Korean and Chinese message catalogs")
    def test_message_catalogs_kept_out_of_the_tables(self):
        files, language_of = {}, {}
        for language, code in CODES.items():
            for name, data in catalogs(language, code).items():
                files["%s-%s" % (language, name)] = data
                language_of["%s-%s" % (language, name)] = language
        results = self.judge(files, ["/r"])
        refused, passed, other = {}, {}, {}
        for name, data in sorted(files.items()):
            language = language_of[name]
            with self.subTest(name):
                if results[name] in LANGUAGE_REFUSALS:
                    # Never as the other language, nor Japanese at all.
                    self.assertEqual(results[name], REFUSAL[language])
                    refused.setdefault(language, []).append(name)
                elif not re.fullmatch(rb"\d+", results[name]):
                    other.setdefault(language, []).append(name)
                elif characters(data) >= MINIMUM:
                    passed.setdefault(language, []).append(
                        "%s (%d)" % (name, min(characters(data), SAMPLE)))
        print("\nmessage catalogs, whole files: " + "; ".join(
            "%s %d refused by language, %d refused otherwise, %d judged "
            "Japanese%s" % (
                l, len(refused.get(l, [])), len(other.get(l, [])),
                len(passed.get(l, [])),
                ": " + ", ".join(passed[l]) if l != "ja" and l in passed
                else "") for l in CODES))
        self.assertNotIn("ja", refused)
        for language in ("ko", "zh_CN"):
            judged = len(refused[language]) + len(passed.get(language, []))
            self.assertGreaterEqual(len(refused[language]), judged * 3 // 4)

    def test_lines_with_enough_characters_taken_as_files(self):
        pages = {l: manual_pages(l, c) for l, c in CODES.items()}
        sources = {("ja", "manual pages"): pages["ja"].values(),
                   ("ko", "manual pages"): pages["ko"].values(),
                   ("zh_CN", "manual pages"): pages["zh_CN"].values()}
        if all(glob.glob("%s/%s/LC_MESSAGES/*.mo" % (LOCALE, language))
               for language in CODES):
            for language, code in CODES.items():
                sources[language, "catalogs"] = catalogs(language,
                                                         code).values()
        for (language, source), texts in sorted(sources.items()):
            with self.subTest(language=language, source=source):
                self.check_lines(language, source, judged_lines(texts))

    def check_dictionary_share(self, share):
        """The dictionaries' lines as files, the `share`th of
        DICTIONARY_SHARES: half a million files are too many for one test
        that the others would wait for."""
        words = []
        for path in euc_dictionaries():
            with open(path, "rb") as f:
                words.append(f.read())
        # Hundreds of thousands of files: under wine and the sanitizers,
        # every 25th of the dictionaries' lines.
        sample = 25 if on_wine() or CONFIG.sanitized else 1
        lines = judged_lines(words)[::sample][share::DICTIONARY_SHARES]
        self.check_lines("ja", "dictionaries %d/%d" % (share + 1,
                                                      DICTIONARY_SHARES),
                         lines)

    def check_lines(self, language, source, lines):
        """Runs the command on each line as a file of its own, reporting
        only, and checks and prints what it made of them."""
        for name in os.listdir(self.dir):
            os.remove(self.path(name))
        files = {"l%06d.txt" % n: line + b"\n" for n, line in enumerate(lines)}
        results = self.judge(files, ["/r"])
        wrong, refused, other, converted = [], 0, 0, 0
        for name in files:
            if results[name] == REFUSAL[language]:
                refused += 1
            elif results[name] in LANGUAGE_REFUSALS:
                wrong.append(name)
            elif re.fullmatch(rb"\d+", results[name]):
                converted += 1
            else:
                other += 1  # refused before the language is judged
        print("\n%s %s: %d lines, %d refused by language, %d converted, "
              "%d refused otherwise" % (language, source, len(lines), refused,
                                        converted, other))
        self.assertEqual([lines[int(n[1:7])] for n in wrong], [])
        if REFUSAL[language]:
            self.assertGreaterEqual(refused, len(lines) * 19 // 20)


# One test for each share of the dictionaries' lines, so that the shares
# can run side by side.
for _share in range(DICTIONARY_SHARES):
    setattr(LanguageTest, "test_dictionary_lines_taken_as_files_%d" % _share,
            lambda self, share=_share: self.check_dictionary_share(share))

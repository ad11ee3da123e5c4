"""Real text nobody here wrote: Debian's dictionaries of SKK, KAKASI and
MeCab, its locale sources and its translated manual pages. The EUC-JP files
convert as iconv converts them, those with three-byte characters are
refused at the line of the first one, and every one of them in UTF-8 is
refused as UTF-8, also with /f; no text in another code is converted."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import unittest

from morvelin_e2e import E2ETestCase, sjis

SKK = "/usr/share/skk"
KANWADICT = "/usr/share/kakasi/kanwadict"
IPADIC = "/usr/share/mecab/dic/ipadic"
LOCALES = "/usr/share/i18n/locales"
MAN = "/usr/share/man"

# The dictionaries that hold three-byte characters (JIS X 0212 and plane 2
# of JIS X 0213, after 0x8F).
THREE_BYTE = ["SKK-JISYO.JIS3_4", "SKK-JISYO.itaiji.JIS3_4",
              "SKK-JISYO.fullname"]


def euc_dictionaries():
    """The EUC-JP text dictionaries: every SKK one but the UTF-8 folder,
    KAKASI's itaijidict and MeCab's CSV files, by path."""
    paths = [p for p in sorted(glob.glob(SKK + "/SKK-JISYO*"))
             if os.path.isfile(p)]
    paths += glob.glob("/usr/share/kakasi/itaijidict")
    paths += sorted(glob.glob(IPADIC + "/*.csv"))
    return paths


def lines_of(data):
    """The lines of a file as the command counts them."""
    return re.split(rb"\r\n|\r|\n", data)


def is_utf8_text(data):
    """True when `data` is well-formed UTF-8 with a character beyond ASCII."""
    try:
        return not data.decode("utf-8").isascii()
    except UnicodeDecodeError:
        return False


def first_line_with(data, pattern):
    for number, line in enumerate(lines_of(data), 1):
        if re.search(pattern, line):
            return number
    return None


def euc_to_shift_jis(data):
    """What the command makes of an EUC file: iconv's output where iconv
    takes the file, else (for JIS X 0213 characters of two bytes, which
    glibc's EUC-JP lacks) Python's EUC-JIS-2004 codec, ASCII kept as ASCII,
    which Shift_JIS-2004 would turn into other characters."""
    done = subprocess.run(["iconv", "-f", "EUC-JP", "-t", "SHIFT_JIS"],
                          input=data, capture_output=True)
    if done.returncode == 0:
        return done.stdout
    text = data.decode("euc_jis_2004")
    return b"".join(run.encode("ascii") if run.isascii()
                    else run.encode("shift_jis_2004")
                    for run in re.split(r"([\x00-\x7f]+)", text) if run)


def run_all(test, switches, names, timeout=600):
    """Runs the command of `test` on `names` with `switches`, going on after
    failures and showing every result; the text of each name's result line
    by name."""
    result = test.run_command(["/c", "/v=a"] + switches + names,
                              timeout=timeout)
    test.assertEqual(result.stderr, b"")
    results = {}
    for line in result.stdout.splitlines():
        name, _, text = line.partition(b":")
        results[name.rstrip(b" ").decode()] = text
    return results


@unittest.skipUnless(os.path.isdir(SKK) and os.path.isdir(IPADIC)
                     and os.path.isdir(SKK + "/utf8"),
                     "needs skkdic, skkdic-extra, kakasi-dic, mecab-ipadic")
class DictionaryTest(E2ETestCase):

    def run_all(self, switches, names):
        return run_all(self, switches, names)

    def copy(self, path, name=None):
        name = name or os.path.basename(path)
        shutil.copyfile(path, self.path(name))
        return name

    def test_euc_dictionaries_convert_as_iconv_or_are_refused(self):
        paths = euc_dictionaries()
        names = [self.copy(p) for p in paths]
        results = self.run_all([], names)
        for path, name in zip(paths, names):
            with self.subTest(name):
                with open(path, "rb") as f:
                    original = f.read()
                if name in THREE_BYTE:
                    line = first_line_with(original, rb"\x8f")
                    self.assertEqual(results[name],
                                     sjis("第%d行3バイト文字検出" % line))
                    self.assertEqual(self.read(name), original)
                else:
                    self.assertEqual(self.read(name), euc_to_shift_jis(original))
        self.assertEqual(sorted(n for n in THREE_BYTE if n in names),
                         sorted(THREE_BYTE))
        self.assert_no_temp_files()

    @unittest.skipUnless(os.path.isfile(KANWADICT), "needs kakasi-dic")
    def test_kakasi_binary_dictionary_is_refused_without_checks(self):
        # Without the binary check and forced, its first 0x8F still stops it.
        self.copy(KANWADICT, "kanwadict")
        with open(KANWADICT, "rb") as f:
            original = f.read()
        line = first_line_with(original, rb"\x8f")
        self.assertEqual(self.run_all(["/bin", "/f"], ["kanwadict"]),
                         {"kanwadict": sjis("第%d行3バイト文字検出" % line)})
        self.assertEqual(self.read("kanwadict"), original)

    def test_utf8_dictionaries_are_refused_also_when_forced(self):
        # The real UTF-8 ones, and each EUC one turned into UTF-8.
        sources = {}
        for path in sorted(glob.glob(SKK + "/utf8/*")):
            with open(path, "rb") as f:
                sources[os.path.basename(path)] = f.read()
        self.assertGreaterEqual(len(sources), 5)
        for path in euc_dictionaries():
            if os.path.basename(path) in THREE_BYTE:
                continue
            done = subprocess.run(["iconv", "-f", "EUC-JP", "-t", "UTF-8",
                                   path], capture_output=True)
            sources[os.path.basename(path) + ".utf8"] = (
                done.stdout if done.returncode == 0 else
                open(path, "rb").read().decode("euc_jis_2004").encode("utf-8"))
        for name, data in sources.items():
            self.write(name, data)
        results = self.run_all(["/f"], sorted(sources))
        for name, data in sources.items():
            with self.subTest(name):
                line = first_line_with(data, rb"[\x80-\xff]")
                self.assertEqual(results[name], sjis("第%d行UTF-8検出" % line))
                self.assertEqual(self.read(name), data)
        self.assert_no_temp_files()

    def test_lines_taken_as_files_are_utf8_only_where_they_are_utf8(self):
        # Each line with high bytes of the EUC dictionaries is a file of its
        # own: those few that are well-formed UTF-8 as they stand are
        # refused as UTF-8, and convert with /u; every 400th of the others,
        # as a sample, converts as ever. A line alone whose first character
        # also reads as Shift JIS is refused as such, which /f forces.
        utf8_lines, others = [], []
        for path in euc_dictionaries():
            with open(path, "rb") as f:
                for line in f.read().split(b"\n"):
                    if (re.search(rb"[\x80-\xff]", line) is None
                            or re.search(rb"[\r\x8f]", line)):
                        continue
                    (utf8_lines if is_utf8_text(line) else others).append(line)
        print("\n%d of %d dictionary lines with high bytes are UTF-8"
              % (len(utf8_lines), len(utf8_lines) + len(others)))
        self.assertGreater(len(utf8_lines), 0)
        self.assertLess(len(utf8_lines), len(others) // 1000)
        sample = others[::400]
        files = {}
        for n, line in enumerate(utf8_lines):
            files["u%04d.txt" % n] = line + b"\n"
        for n, line in enumerate(sample):
            files["e%04d.txt" % n] = line + b"\n"
        for name, data in files.items():
            self.write(name, data)
        results = self.run_all([], ["*.txt"])
        shift_jis = []
        for name, data in sorted(files.items()):
            with self.subTest(name):
                if name.startswith("u"):
                    self.assertEqual(results[name], sjis("第1行UTF-8検出"))
                elif results[name] == sjis("第1行シフトJIS検出"):
                    shift_jis.append(name)
                else:
                    self.assertEqual(results[name], b"1")
                    self.assertEqual(self.read(name), euc_to_shift_jis(data))
                    continue
                self.assertEqual(self.read(name), data)
        self.assertLess(len(shift_jis), len(sample) // 10)
        refused = sorted(n for n in files if n.startswith("u"))
        for switches, names in ((["/f"], shift_jis), (["/u", "/f"], refused)):
            results = self.run_all(switches, names)
            for name in names:
                with self.subTest(name, switches=switches):
                    self.assertEqual(results[name], b"1")
                    self.assertEqual(self.read(name),
                                     euc_to_shift_jis(files[name]))
        # Forced, a UTF-8 line is still refused.
        self.write(refused[0], files[refused[0]])
        self.assertEqual(self.run_all(["/f"], refused[:1]),
                         {refused[0]: sjis("第1行UTF-8検出")})
        self.assert_no_temp_files()


def text_not_euc():
    """Debian's locale sources and its translated manual pages, by name:
    ASCII, or UTF-8 in one of some thirty languages."""
    texts = {}
    for path in sorted(glob.glob(LOCALES + "/*")):
        with open(path, "rb") as f:
            texts["locale-" + os.path.basename(path)] = f.read()
    for path in sorted(glob.glob(MAN + "/*/man*/*")):
        language = os.path.relpath(path, MAN).split(os.sep)[0]
        if language.startswith("man") or not os.path.isfile(path):
            continue
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            name = os.path.basename(path)
            texts["man-%s-%s" % (language, name.removesuffix(".gz"))] = f.read()
    return texts


@unittest.skipUnless(os.path.isdir(LOCALES) and os.path.isdir(MAN),
                     "needs the locales package and translated manual pages")
class NotEucTextTest(E2ETestCase):

    def test_locale_sources_and_manual_pages_are_refused_or_unchanged(self):
        texts = text_not_euc()
        for name, data in texts.items():
            self.write(name, data)
        utf8 = sum(is_utf8_text(d) for d in texts.values())
        self.assertGreater(utf8, 100)
        # The command expands the pattern itself: the names would not fit
        # on a Windows command line.
        for switches in ([], ["/f"]):
            results = run_all(self, switches, ["*"])
            for name, data in texts.items():
                with self.subTest(name, switches=switches):
                    self.assertEqual(self.read(name), data)
                    if is_utf8_text(data):
                        line = first_line_with(data, rb"[\x80-\xff]")
                        self.assertEqual(results[name],
                                         sjis("第%d行UTF-8検出" % line))
                    else:
                        self.assertEqual(results[name], b"0")
        self.assert_no_temp_files()

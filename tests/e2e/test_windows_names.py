"""Names of any character on Windows: each names its own file and no other,
whatever the code page holds, and paths past MAX_PATH work.

Wine hands the command its arguments as the UTF-16 a Windows command line
has; a name whose characters code page 932 lacks, or "fits" to another
character, must still reach the file it names.
"""

import os
import shutil

from morvelin_e2e import E2ETestCase, euc, sjis, windows_only
from test_config import CopiedCommandTestCase

ONLY_WINDOWS = "Windows hands the command UTF-16 names; POSIX bytes"

TEXT = euc("変換\n")
CONVERTED = sjis("変換\n")


def shown(name):
    """`name` as redirected output shows it: code page 932, '?' for a
    character that code page lacks."""
    return name.encode("cp932", errors="replace")


class NamesTest(E2ETestCase):

    @windows_only(ONLY_WINDOWS)
    def test_each_name_converts_its_own_file_only(self):
        # (the name, the neighbour a fitted or '?'-replaced name would reach)
        cases = [("森鷗外.txt", "森鴎外.txt"),   # 鷗 fitted to 鴎
                 ("한.txt", "b.txt"),           # '?' as a wildcard
                 ("a¥b.txt", "a/b.txt"),        # ¥ fitted to '\'
                 ("Ελληνικά.txt", "Ελληνικα.txt"),
                 ("😀.txt", "xy.txt")]          # a pair of '?'
        for name, neighbour in cases:
            with self.subTest(name=name):
                self.write(name, TEXT)
                self.write(neighbour, TEXT)
                self.assertEqual(self.run_command([name]),
                                 (0, shown(name) + b":1\n", b""))
                self.assertEqual(self.read(name), CONVERTED)
                self.assertEqual(self.read(neighbour), TEXT)
                self.assert_no_temp_files()

    @windows_only(ONLY_WINDOWS)
    def test_wildcards_match_and_sort_characters(self):
        for name in ("森鷗外.txt", "森鴎外.txt", "한.txt", "b.txt", "ab.txt"):
            self.write(name, TEXT)
        # Sorted by character: 鴎 (U+9D0E) before 鷗 (U+9DD7), b before 한.
        result = self.run_command(["森*.txt", "?.txt"])
        self.assertEqual(result, (0, shown("森鴎外.txt") + b":1\n" +
                                  shown("森鷗外.txt") + b" :1\n" +
                                  b"b.txt     :1\n" +
                                  shown("한.txt") + b"     :1\n", b""))
        self.assertEqual(self.read("ab.txt"), TEXT)

    @windows_only(ONLY_WINDOWS)
    def test_paths_past_max_path(self):
        # 300 characters from the test directory on, relative and full.
        parts = ["d" * 100, "鷗" * 80, "e" * 115]
        relative = "\\".join(parts) + "\\a.txt"
        self.assertGreater(len(relative), 300)
        self.write("/".join(parts) + "/a.txt", TEXT)
        self.write("/".join(parts) + "/b.txt", TEXT)
        full = "Z:" + os.path.realpath(self.dir).replace("/", "\\") + "\\"
        result = self.run_command([relative, full + relative[:-5] + "b*"])
        # Wider than the column of 70: the file-name part is shown.
        self.assertEqual(result, (0, b"a.txt" + b" " * 65 + b":1\n" +
                                  b"b.txt" + b" " * 65 + b":1\n", b""))
        self.assertEqual(self.read("/".join(parts) + "/a.txt"), CONVERTED)
        self.assertEqual(self.read("/".join(parts) + "/b.txt"), CONVERTED)
        self.assertEqual(sorted(os.listdir(self.path("/".join(parts)))),
                         ["a.txt", "b.txt"])


class ConfigBesideTest(CopiedCommandTestCase):
    """The configuration file beside a copy of the command whose folder
    names code page 932 cannot write (test_config.py shows one past
    MAX_PATH)."""

    @windows_only(ONLY_WINDOWS)
    def test_configuration_file_beside_such_a_command(self):
        for folder in ("森鷗外", "a¥b"):
            with self.subTest(folder=folder):
                home = self.path(folder)
                os.makedirs(home)
                shutil.copy2(self.path(self.install()),
                             os.path.join(home, "morvelin.exe"))
                self.copy = os.path.join(folder, "morvelin.exe")
                with open(os.path.join(home, "morvelin.cfg"), "wb") as f:
                    f.write(b"skip=txt\n/v=a\n")
                self.write("a.txt", TEXT)
                self.assertEqual(self.run_copy(["a.txt"]),
                                 (0, b"a.txt:" + sjis("処理せず") + b"\n",
                                  b""))
                self.assertEqual(self.read("a.txt"), TEXT)
                # The help names the file, redirected in code page 932.
                code, out, _ = self.run_copy(["/?"])
                self.assertEqual(code, 1)
                self.assertIn(sjis("・設定ファイル=") +
                              shown(self.config_path(os.path.join(
                                  folder, "morvelin.cfg"))) +
                              sjis("\n・現在設定=/v=a\n"), out)

"""Files the command converts in place, and files it leaves untouched."""

import os
import shutil
import subprocess

from morvelin_e2e import E2ETestCase, euc, on_wine, posix_only, sjis

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "..", "..", "samples")

# An old time with a fraction that both systems store exactly (Windows file
# times count 100 ns).
OLD_TIME_NS = 981_173_106_123_456_700


class ConvertTest(E2ETestCase):

    def test_converts_lines_and_keeps_their_newlines(self):
        # (name, file content, converted content, converted lines)
        cases = [
            ("lf.txt", euc("春の小川は\nsmall river\nさらさら行くよ\n"),
             sjis("春の小川は\nsmall river\nさらさら行くよ\n"), 2),
            ("mixed.txt", euc("一行目\r\n二行目\n三行目\r四行目\r\n"),
             sjis("一行目\r\n二行目\n三行目\r四行目\r\n"), 4),
            ("cr-at-end.txt", euc("末尾\r"), sjis("末尾\r"), 1),
            # A last line that ends at the end of the file takes the newline
            # of the line before it.
            ("last.txt", euc("上の行\r\n下の行"), sjis("上の行\r\n下の行\r\n"), 2),
            ("single.txt", euc("ただ一行"), sjis("ただ一行"), 1),
            ("kana.txt", euc("品名\nﾘﾝｺﾞ x3\n"), sjis("品名\nﾘﾝｺﾞ x3\n"), 2),
            # The end-of-file byte 0x1A at the very end is not written back.
            ("eof-byte.txt", euc("終わり\n") + b"\x1a", sjis("終わり\n"), 1),
            # NUL is an ordinary byte; nothing after it is lost. (The file
            # is not named nul.txt: on Windows that is the null device.)
            ("nul-byte.txt", euc("前") + b"\x00" + euc("後\n"),
             sjis("前") + b"\x00" + sjis("後\n"), 1),
        ]
        for name, content, converted, count in cases:
            with self.subTest(name):
                self.write(name, content)
                result = self.run_command([name])
                self.assertEqual(result, (0, b"%s:%d\n" % (name.encode(), count), b""))
                self.assertEqual(self.read(name), converted)
                self.assert_no_temp_files()

    def test_samples_convert_as_iconv_converts_them(self):
        if shutil.which("iconv") is None:
            self.skipTest("needs iconv")
        # The Shift JIS sample comes last: its refusal ends the run.
        names = ["prose-lf.txt", "prose-crlf.txt", "katakana.txt",
                 "ascii.txt", "already-sjis.txt"]
        expected = {}
        for name in names:
            original = os.path.join(SAMPLES, name)
            shutil.copy(original, self.path(name))
            if name != "already-sjis.txt":
                expected[name] = subprocess.run(
                    ["iconv", "-f", "EUC-JP", "-t", "SHIFT_JIS", original],
                    stdout=subprocess.PIPE, check=True).stdout
        result = self.run_command(names)
        self.assertEqual(result.stdout,
                         b"prose-lf.txt    :5\n"
                         b"prose-crlf.txt  :4\n"
                         b"katakana.txt    :4\n"
                         + b"already-sjis.txt:" + sjis("第2行シフトJIS検出") + b"\n")
        self.assertEqual(result.returncode, 2)
        for name, converted in expected.items():
            self.assertEqual(self.read(name), converted, name)
        with open(os.path.join(SAMPLES, "already-sjis.txt"), "rb") as f:
            self.assertEqual(self.read("already-sjis.txt"), f.read())

    def test_name_column_is_the_longest_name(self):
        self.write("a.txt", euc("甲\n"))
        self.write("sub/longer-name.txt", euc("乙\n丙\n"))
        result = self.run_command(["a.txt", "sub/longer-name.txt"])
        self.assertEqual(result, (0, b"a.txt              :1\n"
                                     b"sub/longer-name.txt:2\n", b""))
        self.assertEqual(self.read("sub/longer-name.txt"), sjis("乙\n丙\n"))

    def test_converted_file_keeps_its_times_from_before_the_run(self):
        self.write("old.txt", euc("古い文書\n"))
        # An access time before the write time: reading the file moves it.
        os.utime(self.path("old.txt"), ns=(OLD_TIME_NS - 10**16, OLD_TIME_NS))
        result = self.run_command(["old.txt"])
        self.assertEqual(result, (0, b"old.txt:1\n", b""))
        st = os.stat(self.path("old.txt"))
        self.assertEqual(st.st_mtime_ns, OLD_TIME_NS)
        # Under wine the in-use check's open already moves the access time.
        if not on_wine():
            self.assertEqual(st.st_atime_ns, OLD_TIME_NS - 10**16)
        self.assertEqual(self.read("old.txt"), sjis("古い文書\n"))

    @posix_only("Windows keeps no permission bits")
    def test_converted_file_keeps_its_permission_bits(self):
        for mode in (0o640, 0o604):
            with self.subTest(oct(mode)):
                self.write("perm.txt", euc("権限\n"), mode=mode)
                self.assertEqual(self.run_command(["perm.txt"]).returncode, 0)
                self.assertEqual(self.read("perm.txt"), sjis("権限\n"))
                self.assertEqual(os.stat(self.path("perm.txt")).st_mode & 0o7777,
                                 mode)


    def test_file_reached_twice_in_a_run_is_converted_once(self):
        # A later argument that reaches a file converted earlier in the run
        # (the same name, a pattern, another link, a symbolic link either
        # way) finds it needing no change, and /r says what the real run
        # says. The text is converted once: a second conversion would take
        # its Shift JIS for EUC-JP and refuse it.
        text = euc("二度目\n")
        hard_link = lambda: os.link(self.path("t.txt"), self.path("h.txt"))
        symbolic_link = lambda: os.symlink("t.txt", self.path("l.txt"))
        cases = [
            ("the same name twice", ["t.txt", "t.txt"], None),
            ("a name and a pattern", ["t.txt", "*.txt"], None),
        ]
        if not on_wine():
            cases += [
                ("both hard links", ["t.txt", "h.txt"], hard_link),
                ("a link, then its target", ["l.txt", "t.txt"], symbolic_link),
                ("a target, then its link", ["t.txt", "l.txt"], symbolic_link),
            ]
        for what, names, make_link in cases:
            for switches in ([], ["/r"]):
                with self.subTest(what, switches=switches):
                    for name in self.listdir():
                        os.remove(self.path(name))
                    self.write("t.txt", text)
                    if make_link:
                        make_link()
                    result = self.run_command(["/v=a"] + switches + names)
                    width = max(len(n) for n in names)
                    shown = ["t.txt" if n == "*.txt" else n for n in names]
                    self.assertEqual(result, (0, b"".join(
                        b"%-*s:%d\n" % (width, n.encode(), 1 if i == 0 else 0)
                        for i, n in enumerate(shown)), b""))
                    self.assertEqual(self.read("t.txt"),
                                     text if switches else sjis("二度目\n"))
                    self.assert_no_temp_files()


class UnchangedTest(E2ETestCase):

    def test_file_without_euc_text_is_left_untouched(self):
        cases = [
            ("ascii.txt", b"plain ascii\nsecond line\n"),
            ("no-newline.txt", b"first\r\nlast line without newline"),
            ("eof-byte.txt", b"text\n\x1a"),
            ("empty.txt", b""),
        ]
        for name, content in cases:
            with self.subTest(name):
                self.write(name, content)
                os.utime(self.path(name), ns=(OLD_TIME_NS, OLD_TIME_NS))
                self.assertEqual(self.run_command([name]), (0, b"", b""))
                self.assertEqual(self.read(name), content)
                self.assertEqual(os.stat(self.path(name)).st_mtime_ns,
                                 OLD_TIME_NS)
                self.assert_no_temp_files()

    def test_directory_argument_is_passed_over(self):
        self.mkdir("folder")
        self.write("a.txt", euc("字\n"))
        self.assertEqual(self.run_command(["folder"]), (0, b"", b""))
        # The directory's name still counts for the name column.
        self.assertEqual(self.run_command(["folder", "a.txt"]),
                         (0, b"a.txt :1\n", b""))
        self.assertEqual(self.listdir("folder"), [])
        # Written with a separator at its end it is the same directory; a
        # file is no directory, so it is not found that way.
        self.write("b.txt", euc("字\n"))
        separators = ["folder/", "folder\\"] if on_wine() else ["folder/"]
        for folder in separators:
            with self.subTest(folder):
                self.write("a.txt", euc("字\n"))
                self.assertEqual(self.run_command([folder, "a.txt"]),
                                 (0, b"a.txt  :1\n", b""))
        self.assertEqual(self.run_command(["b.txt/"]),
                         (2, b"b.txt/:" + sjis("存在せず") + b"\n", b""))
        self.assertEqual(self.read("b.txt"), euc("字\n"))

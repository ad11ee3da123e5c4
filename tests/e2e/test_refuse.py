"""Files the command refuses: each gets its reason, stays as it was, and
ends the run with exit code 2."""

import os

from morvelin_e2e import E2ETestCase, euc, sjis


class RefuseTest(E2ETestCase):

    def test_refused_file_is_reported_and_left_untouched(self):
        # (name, file content, file mode, reason printed)
        cases = [
            ("sjis.txt", b"header\n" + sjis("漢字の行\n"), None,
             "第2行シフトJIS検出"),
            # Half-width katakana before any other EUC character read as
            # Shift JIS, whose single-byte katakana they resemble.
            ("kana-first.txt", euc("ｶﾅ\n漢字\n"), None, "第1行シフトJIS検出"),
            # Line 2 was converted already; the file is still untouched.
            ("binary.txt", b"ok\n" + euc("変換済み\n") + b"bin\x01ary\n", None,
             "第3行バイナリ検出"),
            ("eof-byte.txt", euc("本文\n") + b"\x1amore\n", None,
             "第2行バイナリ検出"),
            # The owner's write bit is what counts, also for root, who could
            # write the file anyway.
            ("read-only.txt", euc("保護\n"), 0o444, "書込禁止"),
        ]
        for name, content, mode, reason in cases:
            with self.subTest(name):
                self.write(name, content, mode=mode)
                before = os.stat(self.path(name))
                result = self.run_command([name])
                self.assertEqual(result, (2, name.encode() + b":" + sjis(reason)
                                          + b"\n", b""))
                self.assertEqual(self.read(name), content)
                after = os.stat(self.path(name))
                self.assertEqual((after.st_mode, after.st_mtime_ns),
                                 (before.st_mode, before.st_mtime_ns))
                self.assert_no_temp_files()

    def test_text_that_is_not_two_byte_euc_is_refused_whatever_the_switches(self):
        # あ, a JIS X 0212 kanji (0x8F 0xB0 0xA1), い: the line before it was
        # converted, the file stays as it was.
        three_byte = euc("変換済み\n") + b"\xa4\xa2\x8f\xb0\xa1\xa4\xa4\n"
        utf8 = "これはUTF-8です\r\n日本語\r\n".encode("utf-8")
        cases = [
            ("3byte.txt", three_byte, [], "第2行3バイト文字検出"),
            ("3byte-f.txt", three_byte, ["/f", "/bin", "/nl"],
             "第2行3バイト文字検出"),
            ("utf8.txt", utf8, [], "第1行UTF-8検出"),
            ("utf8-f.txt", utf8, ["/f"], "第1行UTF-8検出"),
            ("bom-f.txt", b"\xef\xbb\xbfabc\n" + utf8, ["/f"],
             "第1行UTF-8検出"),
            ("ascii-first.txt", b"title\n\n" + utf8, ["/f"],
             "第3行UTF-8検出"),
        ]
        for name, content, switches, reason in cases:
            with self.subTest(name):
                self.write(name, content)
                self.write("ok.txt", euc("可\n"))
                result = self.run_command(switches + [name, "ok.txt", "/c"])
                self.assertEqual(result, (2, name.encode().ljust(len(name))
                                          + b":" + sjis(reason) + b"\n"
                                          + b"ok.txt".ljust(len(name))
                                          + b":1\n", b""))
                self.assertEqual(self.read(name), content)
                self.assert_no_temp_files()

    def test_utf8_of_any_script_is_refused_unless_its_test_is_off(self):
        # Letters of two bytes: each pair of "é" or "ü" is also EUC, so only
        # the whole file tells; /f does not force UTF-8, /u turns the test
        # off and the pairs are then taken as EUC.
        for name, text in (("cafe.txt", "café\n"), ("fuer.txt", "x\nfür\n"),
                           ("privet.txt", "Привет\r\n"),
                           ("greek.txt", "Ελληνικά\n"),
                           ("copy.txt", "(c) © 2027\n")):
            data = text.encode("utf-8")
            line = 2 if name == "fuer.txt" else 1
            for switches in ([], ["/f"], ["/r"]):
                with self.subTest(name, switches=switches):
                    self.write(name, data)
                    self.assertEqual(
                        self.run_command(switches + [name]),
                        (2, name.encode() + b":"
                         + sjis("第%d行UTF-8検出" % line) + b"\n", b""))
                    self.assertEqual(self.read(name), data)
        self.write("fuer.txt", "für\n".encode("utf-8"))
        self.assertEqual(self.run_command(["/u", "fuer.txt"]),
                         (0, b"fuer.txt:1\n", b""))
        self.assertEqual(self.read("fuer.txt"), b"f\x92\x5br\n")
        # Cyrillic has pairs EUC lacks: without the UTF-8 test it is not EUC.
        self.write("privet.txt", "Привет\n".encode("utf-8"))
        self.assertEqual(self.run_command(["/ux", "privet.txt"]),
                         (2, b"privet.txt:" + sjis("第1行EUC以外のコード検出")
                          + b"\n", b""))
        self.assert_no_temp_files()

    def test_bytes_outside_euc_characters_refuse_the_file_unless_forced(self):
        # A lead byte without its trail byte, and bytes that begin no EUC
        # character, before and after the first one; /f converts the rest
        # and leaves them where they were.
        cases = [
            ("lone-end.txt", euc("漢字") + b" \xa4\n", 1),
            ("lead-ascii.txt", euc("漢字\n") + b"mid \xa4A\n", 2),
            ("sjis-later.txt", euc("日本\n") + sjis("日本\n"), 2),
            ("utf8-later.txt", euc("日本\n") + "日本\n".encode("utf-8"), 2),
            ("latin1.txt", euc("独語\n") + "für\n".encode("latin-1"), 2),
            ("stray-80.txt", b"\x80" + euc("字\n"), 1),
            ("stray-a0.txt", euc("字\n") + b"\xa0\n", 2),
        ]
        for name, content, line in cases:
            with self.subTest(name):
                self.write(name, content)
                self.assertEqual(self.run_command([name]), (
                    2, name.encode() + b":" + sjis("第%d行EUC以外のコード検出"
                                                   % line) + b"\n", b""))
                self.assertEqual(self.read(name), content)
                self.assert_no_temp_files()
                self.assertEqual(self.run_command(["/f", name])[0], 0)
                self.assertNotEqual(self.read(name), content)
        # What /f leaves: the stray bytes, each where it was.
        self.assertEqual(self.read("lone-end.txt"), sjis("漢字") + b" \xa4\n")
        self.assertEqual(self.read("lead-ascii.txt"),
                         sjis("漢字\n") + b"mid \xa4A\n")
        self.assertEqual(self.read("stray-80.txt"), b"\x80" + sjis("字\n"))
        # A lone lead byte with /f and no other EUC text: nothing to change.
        self.write("alone.txt", b"end \xa4\n")
        self.assertEqual(self.run_command(["/f", "alone.txt"]), (0, b"", b""))
        self.assertEqual(self.read("alone.txt"), b"end \xa4\n")

    def test_missing_file_ends_the_run(self):
        self.write("later-file.txt", euc("未処理\n"))
        result = self.run_command(["gone.txt", "later-file.txt"])
        # The missing name counts for the column; the file after it is
        # neither converted nor reported.
        self.assertEqual(result, (2, b"gone.txt      :" + sjis("存在せず")
                                  + b"\n", b""))
        self.assertEqual(self.read("later-file.txt"), euc("未処理\n"))

    def test_failure_after_a_converted_file_keeps_that_conversion(self):
        self.write("first.txt", euc("最初\n"))
        self.write("second.txt", b"\x02\n")
        self.write("third.txt", euc("三番目\n"))
        result = self.run_command(["first.txt", "second.txt", "third.txt"])
        self.assertEqual(result, (2, b"first.txt :1\nsecond.txt:"
                                  + sjis("第1行バイナリ検出") + b"\n", b""))
        self.assertEqual(self.read("first.txt"), sjis("最初\n"))
        self.assertEqual(self.read("third.txt"), euc("三番目\n"))

"""On a UTF-8 locale the POSIX build writes its own texts in UTF-8, while
file names pass through as the bytes they are; files convert the same."""

import os

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis
from test_config import CopiedCommandTestCase
from pty_run import PtyRun
from test_console import (INQUIRY_PROMPT, KANA_A, KANA_N, KANA_Q,
                          PAGE_PROMPT)

UTF8 = {"LC_ALL": "C.UTF-8"}


class Utf8Test(E2ETestCase):

    @posix_only("the Windows console shows code page 932 as it is")
    def test_result_lines_in_utf8_with_names_as_given(self):
        # 表 (0x95 0x5C) in the name stays two code page 932 bytes.
        name = sjis("表.txt")
        with open(os.path.join(os.fsencode(self.dir), name), "wb") as f:
            f.write(euc("漢字\n"))
        self.write("bin.txt", b"x\x01\n")
        result = self.run_command([name, "bin.txt", "/c"], env=UTF8)
        self.assertEqual(result, (2, name + b" :1\n" + b"bin.txt:"
                                  + "第1行バイナリ検出".encode("utf-8") + b"\n",
                                  b""))
        missing = self.run_command(["gone.txt"], env=UTF8)
        self.assertEqual(missing, (2, b"gone.txt:" + "存在せず".encode("utf-8")
                                   + b"\n", b""))

    def test_conversion_is_the_same_under_both_locales(self):
        content = euc("春の小川\r\nｶﾀｶﾅ\r\n") + b"tail"
        self.write("c.txt", content)
        self.write("u.txt", content)
        self.assertEqual(self.run_command(["c.txt"])[0], 0)
        self.assertEqual(self.run_command(["u.txt"], env=UTF8)[0], 0)
        self.assertEqual(self.read("u.txt"), self.read("c.txt"))
        # The last line takes the newline of the line before it.
        self.assertEqual(self.read("c.txt"),
                         sjis("春の小川\r\nｶﾀｶﾅ\r\n") + b"tail\r\n")


def recoded(data):
    """What code page 932 output reads as in UTF-8 (for output whose only
    other bytes are ASCII)."""
    return data.decode("cp932").encode("utf-8")


class Utf8TextsTest(CopiedCommandTestCase):

    @posix_only("the Windows console shows code page 932 as it is")
    def test_fatal_message_in_utf8_with_the_path_as_it_is(self):
        self.install()
        with open(self.path("morvelin.cfg"), "wb") as f:
            f.write(b"/f\n\x01\n")
        code, out, err = self.run_copy(["a.txt"], env=UTF8)
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(err, b"\n\a" + "処理停止:設定ファイル\"".encode("utf-8")
                         + self.config_path().encode()
                         + "\"が異常です。2行目にバイナリ・データを検出しました。"
                         .encode("utf-8") + b"\n")

    @posix_only("the Windows console shows code page 932 as it is")
    def test_help_screen_in_utf8(self):
        self.install()
        plain = self.run_copy([])
        utf8 = self.run_copy([], env=UTF8)
        self.assertEqual(plain[0], 1)
        self.assertIn("【使用例】".encode("utf-8"), utf8[1])
        self.assertEqual(utf8, (1, recoded(plain[1]), b""))

    @posix_only("the Windows console shows code page 932 as it is")
    def test_shortened_and_padded_names_stay_as_under_c(self):
        # A long name is cut at a separator by its code page 932 length; the
        # column is padded with the same spaces, whatever the text's bytes.
        deep = "d" * 40 + "/" + "e" * 40 + "/x.txt"
        self.write(deep, b"\x02\n")
        args = [deep, "short.txt", "/c"]
        self.write("short.txt", euc("字\n"))
        plain = self.run_command(args)
        self.write("short.txt", euc("字\n"))
        utf8 = self.run_command(args, env=UTF8)
        self.assertEqual(plain[0], 2)
        # 88 bytes cut to the 46 after the first separator, in a column of 70.
        self.assertTrue(plain[1].startswith(b"e" * 40 + b"/x.txt" + b" " * 24
                                            + b":"))
        self.assertEqual(utf8, (2, recoded(plain[1]), b""))


class Utf8ConsoleTest(E2ETestCase):

    @posix_only("pseudo-terminals are POSIX")
    def test_pages_are_counted_in_code_page_932_bytes(self):
        # Each result line is 80 bytes in code page 932 (one screen line)
        # but 90 in UTF-8: the prompts come where they come under C.
        names = ["%s%02d.txt" % ("n" * 54, i) for i in range(30)]
        for name in names:
            self.write(name, b"\x02\n")
        line = "第1行バイナリ検出"
        for env in (None, UTF8):
            with self.subTest(env=env):
                run = PtyRun(self, ["/p", "/c"] + names, env=env)
                before = run.expect(PAGE_PROMPT)
                run.press(b"\r")
                code, _ = run.finish()
                self.assertEqual(code, 2)
                encoded = line.encode("utf-8" if env else "cp932")
                self.assertEqual(before, b"".join(
                    n.encode() + b":" + encoded + b"\n" for n in names[:23]))

    @posix_only("pseudo-terminals are POSIX")
    def test_kana_keys_on_a_utf8_terminal(self):
        # ﾐ is Not, ﾁ is All, ﾀ is Quit, sent as a UTF-8 terminal sends them.
        for key, converted in ((KANA_N, False), (KANA_A, True),
                               (KANA_Q, False)):
            with self.subTest(key=key):
                self.write("a.txt", euc("問い\n"))
                run = PtyRun(self, ["/i", "a.txt"], env=UTF8)
                run.expect(INQUIRY_PROMPT)
                run.press(key)
                self.assertEqual(run.finish()[0], 0)
                self.assertEqual(self.read("a.txt"),
                                 sjis("問い\n") if converted else euc("問い\n"))

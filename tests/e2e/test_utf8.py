"""On a UTF-8 locale the POSIX build writes its own texts in UTF-8, while
file names pass through as the bytes they are; files convert the same."""

import os

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis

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

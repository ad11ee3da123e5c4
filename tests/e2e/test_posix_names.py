"""Japanese file names on POSIX: the shell has split the command line, and
a name is UTF-8 bytes in which only '/' separates. テ, ソ, ト and 表 end in
bytes (0x86, 0xBD, 0x88, 0xA8) that lead a code page 932 character, and 𠮷
takes four bytes."""

import os

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis

UTF8 = {"LC_ALL": "C.UTF-8"}
POSIX = "Windows names are code page 932 text split from one command line"


def lines(*entries):
    """/v=a output under LC_ALL=C: each UTF-8 name padded in bytes to the
    widest, a colon, the result in code page 932."""
    width = max(len(name.encode()) for name, _ in entries)
    return b"".join(name.encode().ljust(width) + b":" + sjis(result) + b"\n"
                    for name, result in entries)


class PosixNamesTest(E2ETestCase):

    def write_euc(self, *names):
        for name in names:
            self.write(name, euc("漢字\n"))

    def assert_converted(self, *names):
        for name in names:
            self.assertEqual(self.read(name), sjis("漢字\n"), name)

    @posix_only(POSIX)
    def test_several_japanese_names_in_one_call(self):
        names = ["テスト", "ソ.txt", "表 b.txt", "𠮷野.txt", "b.txt"]
        self.write_euc(*names)
        result = self.run_command(names)
        self.assertEqual(result, (0, lines(*[(n, "1") for n in names]), b""))
        self.assert_converted(*names)

    @posix_only(POSIX)
    def test_directory_parts_of_wildcards(self):
        self.write_euc("テ/a.txt", "テ/ソ.txt", "ソ/表1.txt", "ソ/表2.txt",
                       "ソ/x.txt")
        result = self.run_command(["テ/*.txt", "ソ/表*.txt"])
        self.assertEqual(result, (0, lines(
            ("テ/a.txt", "1"), ("テ/ソ.txt", "1"), ("ソ/表1.txt", "1"),
            ("ソ/表2.txt", "1")), b""))
        self.assertEqual(self.read("ソ/x.txt"), euc("漢字\n"))

    @posix_only(POSIX)
    def test_question_mark_is_a_character_of_the_locale(self):
        # Under C.UTF-8 '?' is one character: ソ (three bytes) matches, the
        # directory part テ is kept. Under C it is one byte.
        for name in ("a.txt", "ソ.txt", "テ/b.txt", "テ/表.txt"):
            self.write(name, b"")
        utf8 = self.run_command(["/v=a", "?.txt", "テ/?.txt"], env=UTF8)
        self.assertEqual(utf8, (0, "a.txt    :0\nソ.txt   :0\n"
                                "テ/b.txt :0\nテ/表.txt:0\n".encode(), b""))
        bytewise = self.run_command(["/v=a", "/c", "?.txt", "???.txt"])
        self.assertEqual(bytewise, (0, lines(("a.txt", "0"),
                                             ("ソ.txt", "0")), b""))

    @posix_only("only POSIX names may hold '?'")
    def test_an_existing_name_with_a_wildcard_is_that_file(self):
        # a?.txt is that file: converted once, and ab.txt, which the
        # pattern a?.txt would match, is left alone.
        self.write("a?.txt", euc("生\n"))
        self.write("ab.txt", euc("生\n"))
        result = self.run_command(["/f", "a?.txt"])
        self.assertEqual(result, (0, b"a?.txt:1\n", b""))
        self.assertEqual(self.read("a?.txt"), sjis("生\n"))
        self.assertEqual(self.read("ab.txt"), euc("生\n"))

    @posix_only("on Windows every argument that begins with '/' is a switch")
    def test_absolute_paths_to_missing_files_are_names(self):
        # The test directory lies in an existing top-level directory, so
        # its missing files are names, not the switches /o (from "old")
        # and /t; ro.txt stays refused. /c/v=a and /bin- stay switches.
        self.write("ro.txt", euc("漢\n"), mode=0o444)
        missing = os.path.join(self.dir, "old", "f.txt")
        top = "/" + self.dir.split("/")[1] + "/missing-" + os.path.basename(self.dir)
        result = self.run_command([missing, top, "ro.txt", "/c/v=a", "/bin-"])
        self.assertEqual(result, (2, lines((missing, "存在せず"),
                                           (top, "存在せず"),
                                           ("ro.txt", "書込禁止")), b""))
        self.assertEqual(self.read("ro.txt"), euc("漢\n"))

    @posix_only("the Windows console shows code page 932 as it is")
    def test_column_is_aligned_in_display_columns_under_utf8(self):
        # テスト.txt and 𠮷野.txt take 10 and 8 columns in 13 and 11 bytes.
        names = ["テスト.txt", "𠮷野.txt", "ab.txt"]
        self.write_euc(*names)
        self.write("bin.txt", b"\x01\n")
        result = self.run_command(names + ["bin.txt", "/c"], env=UTF8)
        self.assertEqual(result, (2, "テスト.txt:1\n𠮷野.txt  :1\n"
                                  "ab.txt    :1\nbin.txt   :第1行バイナリ検出\n"
                                  .encode(), b""))
        self.assert_converted(*names)

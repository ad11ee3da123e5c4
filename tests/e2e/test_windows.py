"""What only the Windows build can show: sharing, the attribute word, CR LF
text streams, and names whose second byte is 0x5C, with the Win32 calls
that wine provides.

The helper programs hold_open.exe and file_attributes.exe lie beside the
command in its build folder.
"""

import os
import subprocess

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          sjis, windows_only)

READ_ONLY = 0x01
HIDDEN = 0x02
SYSTEM = 0x04

# 表 is 0x95 0x5C in code page 932: its second byte is '\'. Wine keeps a
# Windows name as UTF-8 on the Linux side and hands the command UTF-16, so
# the test names the directory in UTF-8; redirected, the command shows it
# in code page 932.
DIR_5C = "表"
DIR_5C_SJIS = b"\x95\x5c"


def helper(name):
    return os.path.join(os.path.dirname(CONFIG.exe), name + ".exe")


class WindowsTest(E2ETestCase):

    def run_helper(self, *args):
        done = subprocess.run([CONFIG.wine, helper("file_attributes")]
                              + list(args), cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=command_environment(), timeout=60,
                              check=True)
        return done.stdout

    def attributes(self, name):
        """The attribute word of `name` without the archive bit, which
        wine sets on every file."""
        return int(self.run_helper(name), 16) & ~0x20

    def set_attributes(self, name, word):
        self.run_helper(name, "%x" % word)

    @windows_only("sharing modes are Windows' own; POSIX shows in-use "
                  "files by their locks")
    def test_file_held_open_by_another_process_is_in_use(self):
        # A reader that shares nothing, and a writer that shares all.
        for mode in ([], ["write"]):
            with self.subTest(mode):
                self.write("held.txt", euc("使用中\n"))
                holder = subprocess.Popen(
                    [CONFIG.wine, helper("hold_open"), "held.txt"] + mode,
                    cwd=self.dir, stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, env=command_environment())
                try:
                    self.assertEqual(holder.stdout.readline().strip(),
                                     b"ready")
                    result = self.run_command(["held.txt"])
                finally:
                    holder.stdin.close()
                    holder.wait(timeout=60)
                    holder.stdout.close()
                self.assertEqual(result, (2, b"held.txt:" + sjis("オープン中")
                                          + b"\n", b""))
                self.assertEqual(self.read("held.txt"), euc("使用中\n"))
                # Once the holder has let go, the same file converts.
                self.assertEqual(self.run_command(["held.txt"]),
                                 (0, b"held.txt:1\n", b""))
                self.assert_no_temp_files()

    @windows_only("sharing modes are Windows' own; test_posix_files.py "
                  "shows the POSIX checks")
    def test_another_program_at_work_during_the_pass(self):
        # A file whose pass takes a while; the other program acts once the
        # temporary file shows. No other program may write to the file,
        # delete it or take its name until it is replaced: its change is
        # refused rather than lost, and its own file stays as it is.
        line = euc("漢字かな交じり文" * 8 + "\n")
        count = 30 * 1024 * 1024 // len(line)
        for action in ("write", "replace", "delete", "rename"):
            with self.subTest(action):
                self.write("big.txt", line * count)
                self.write("big.txt.other", b"other\n")
                other = subprocess.Popen(
                    [CONFIG.wine, helper("interfere"), "big.txt", action],
                    cwd=self.dir, stdout=subprocess.PIPE,
                    env=command_environment())
                try:
                    self.assertEqual(other.stdout.readline().strip(),
                                     b"ready")
                    result = self.run_command(["big.txt"])
                    said = other.communicate(timeout=60)[0]
                finally:
                    if other.poll() is None:
                        other.kill()
                    other.wait()
                self.assertTrue(said.startswith(b"refused"), said)
                self.assertEqual(result, (0, b"big.txt:%d\n" % count, b""))
                self.assertEqual(self.read("big.txt"),
                                 sjis("漢字かな交じり文" * 8 + "\n") * count)
                self.assertEqual(self.read("big.txt.other"), b"other\n")
                self.assertEqual(self.listdir(), ["big.txt", "big.txt.other"])

    @windows_only("the attribute word is set with SetFileAttributesA")
    def test_hidden_and_system_attributes_are_kept(self):
        self.write("attr.txt", euc("隠し\n"))
        self.set_attributes("attr.txt", HIDDEN | SYSTEM)
        self.assertEqual(self.run_command(["attr.txt"]),
                         (0, b"attr.txt:1\n", b""))
        self.assertEqual(self.read("attr.txt"), sjis("隠し\n"))
        self.assertEqual(self.attributes("attr.txt"), HIDDEN | SYSTEM)
        self.assert_no_temp_files()

    @windows_only("the read-only attribute is set with SetFileAttributesA")
    def test_read_only_attribute_refuses_the_file(self):
        self.write("ro.txt", euc("保護\n"))
        self.set_attributes("ro.txt", READ_ONLY | HIDDEN)
        result = self.run_command(["ro.txt"])
        self.assertEqual(result, (2, b"ro.txt:" + sjis("書込禁止") + b"\n", b""))
        self.assertEqual(self.read("ro.txt"), euc("保護\n"))
        self.assertEqual(self.attributes("ro.txt"), READ_ONLY | HIDDEN)
        self.assert_no_temp_files()

    @windows_only("the read-only attribute is set with SetFileAttributesA")
    def test_read_only_file_under_o_is_converted_and_marked_again(self):
        self.write("ro.txt", euc("保護\n"))
        self.set_attributes("ro.txt", READ_ONLY | HIDDEN)
        self.assertEqual(self.run_command(["/o", "ro.txt"]),
                         (0, b"ro.txt:1\n", b""))
        self.assertEqual(self.read("ro.txt"), sjis("保護\n"))
        # Read-only and hidden alike come back once the file is converted.
        self.assertEqual(self.attributes("ro.txt"), READ_ONLY | HIDDEN)
        self.assert_no_temp_files()

    @windows_only("a Windows text stream writes CR LF; the POSIX build LF")
    def test_result_lines_end_in_cr_lf(self):
        self.write("a.txt", euc("行\n"))
        self.write("bb.txt", b"\x01\n")
        result = self.run_command(["a.txt", "bb.txt"])
        self.assertEqual(result.raw_stdout,
                         b"a.txt :1\r\nbb.txt:" + sjis("第1行バイナリ検出")
                         + b"\r\n")
        # The converted file itself keeps its LF.
        self.assertEqual(self.read("a.txt"), sjis("行\n"))

    @windows_only("the name is shown as code page 932 only by the Windows "
                  "build; on POSIX '\\' is an ordinary byte")
    def test_directory_whose_second_byte_is_5c(self):
        self.write(DIR_5C + "/a.txt", euc("表の中\n"))
        self.write(DIR_5C + "/b.txt", euc("二\n"))
        result = self.run_command([DIR_5C + "\\a.txt", DIR_5C + "/b.txt"])
        self.assertEqual(result, (0, DIR_5C_SJIS + b"\\a.txt:1\n"
                                  + DIR_5C_SJIS + b"/b.txt:1\n", b""))
        self.assertEqual(self.read(DIR_5C + "/a.txt"), sjis("表の中\n"))
        self.assertEqual(self.read(DIR_5C + "/b.txt"), sjis("二\n"))
        # Nothing was made beside the directory: the 0x5C was never taken
        # for a separator.
        self.assertEqual(self.listdir(), [DIR_5C])
        self.assertEqual(self.listdir(DIR_5C), ["a.txt", "b.txt"])

    @windows_only("\\\\?\\ and \\\\.\\ begin Windows paths; on POSIX '\\' is "
                  "a byte of a name")
    def test_long_path_and_device_prefixes_belong_to_the_path(self):
        # The test directory, as wine names it on drive Z:.
        here = "Z:" + self.dir.replace("/", "\\") + "\\"
        for prefix in ("\\\\?\\", "\\\\.\\"):
            with self.subTest(prefix=prefix):
                name_a = (prefix + here + "a.txt").encode()
                name_b = (prefix + here + "b.txt").encode()
                self.write("a.txt", euc("長い\n"))
                self.assertEqual(self.run_command([prefix + here + "a.txt"]),
                                 (0, name_a + b":1\n", b""))
                self.assertEqual(self.read("a.txt"), sjis("長い\n"))
                self.write("a.txt", euc("長い\n"))
                self.write("b.txt", euc("海\n"))
                self.assertEqual(self.run_command([prefix + here + "*.txt"]),
                                 (0, name_a + b":1\n" + name_b + b":1\n",
                                  b""))
                self.assertEqual(self.read("a.txt"), sjis("長い\n"))
                self.assertEqual(self.read("b.txt"), sjis("海\n"))
                self.assert_no_temp_files()

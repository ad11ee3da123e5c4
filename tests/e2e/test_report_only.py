"""/r on a folder with one file of each outcome: its result lines and exit
code are those of the real run on a copy of the folder, and afterwards every
entry of the folder is as it was, bytes, mode, owner, times and inode, with
no temporary file made, not even for a moment."""

import contextlib
import fcntl
import os

from morvelin_e2e import euc, on_wine, sjis
from test_config import CopiedCommandTestCase

# Access times older than the write times, which a read moves even on a
# file system mounted relatime.
ACCESSED_NS = 1_000_000_000_123
WRITTEN_NS = 2_000_000_000_456

# (name, content) in the order of the arguments; "dir" is a directory,
# "missing.txt" does not exist, "ro.txt" is read-only and "in-use.txt" is
# locked by another process (POSIX only: wine does not see the lock).
FILES = [
    ("conv.txt", euc("変換する行\n二行目\n") + b"plain\n"),
    ("same.txt", b"plain ASCII\n"),
    ("skip.dat", euc("処理しない拡張子\n")),
    ("dir", None),
    ("bin.txt", euc("変換済み\n") + b"bin\x01ary\n"),
    ("sjis.txt", b"header\n" + sjis("漢字の行\n")),
    ("euc3.txt", euc("行\n") + b"\x8f\xa2\xaf\n"),
    ("utf8.txt", "ヘッダ\n日本語の行\n".encode("utf-8")),
    ("long.txt", euc("長い行の前\n") + b"x" * 204801 + b"\n"),
    ("mixed.txt", euc("改行\r\n") + b"lf\n"),
    ("ro.txt", euc("書込禁止\n")),
    ("in-use.txt", euc("使用中\n")),
    ("missing.txt", None),
    ("last.txt", euc("最後\n")),
]


class ReportOnlyTest(CopiedCommandTestCase):

    def setUp(self):
        super().setUp()
        self.install()
        self.write("morvelin.cfg", b"skip=dat\n")

    def names(self):
        return [name for name, _ in FILES
                if name != "in-use.txt" or not on_wine()]

    def make_folder(self, folder):
        for name, content in FILES:
            path = os.path.join(folder, name)
            if name == "dir":
                self.mkdir(path)
            elif content is not None:
                self.write(path, content, mode=0o444 if name == "ro.txt"
                           else None)
        for entry in os.listdir(self.path(folder)) + ["."]:
            os.utime(self.path(os.path.join(folder, entry)),
                     ns=(ACCESSED_NS, WRITTEN_NS))

    def snapshot(self, folder):
        """Every entry of `folder`, the folder itself included: its bytes
        and what the system keeps about it. Under wine the access time is
        left out: the Windows build reads as the system reads."""
        entries = {}
        for entry in sorted(os.listdir(self.path(folder))) + ["."]:
            path = self.path(os.path.join(folder, entry))
            st = os.lstat(path)
            content = None
            if os.path.isfile(path):
                # Read without moving the access time, for the next look.
                fd = os.open(path, os.O_RDONLY | os.O_NOATIME)
                with os.fdopen(fd, "rb") as f:
                    content = f.read()
            entries[entry] = (content, st.st_mode, st.st_uid, st.st_gid,
                              None if on_wine() else st.st_atime_ns,
                              st.st_mtime_ns, st.st_ctime_ns, st.st_ino,
                              st.st_nlink)
        return entries

    def run_both(self, switches):
        """The real run on a copy and /r on the original, each with
        `switches`, the in-use file locked meanwhile; (real, report)."""
        self.make_folder("real")
        self.make_folder("orig")
        args = switches + self.names()
        with contextlib.ExitStack() as held:
            if not on_wine():
                for folder in ("real", "orig"):
                    f = held.enter_context(
                        open(self.path(folder + "/in-use.txt"), "rb"))
                    fcntl.flock(f, fcntl.LOCK_EX)
            before = self.snapshot("orig")
            report = self.run_copy(["/r"] + args, cwd="orig")
            self.assertEqual(self.snapshot("orig"), before)
            real = self.run_copy(args, cwd="real")
        return real, report

    def test_result_lines_and_exit_code_are_those_of_the_real_run(self):
        for switches in ([], ["/c"], ["/o"], ["/c", "/o"]):
            with self.subTest(switches):
                real, report = self.run_both(["/v=a", "/nl"] + switches)
                self.assertEqual(report, real)
                self.assertNotEqual(self.read("real/conv.txt"),
                                    self.read("orig/conv.txt"))

    def test_every_outcome_shows(self):
        # The folder gives each outcome it is meant to: the comparison
        # above means something for every one of them.
        real, report = self.run_both(["/v=a", "/nl", "/c"])
        lines = [b"conv.txt   :2", b"same.txt   :0",
                 b"skip.dat   :" + sjis("処理せず"),
                 b"bin.txt    :" + sjis("第2行バイナリ検出"),
                 b"sjis.txt   :" + sjis("第2行シフトJIS検出"),
                 b"euc3.txt   :" + sjis("第2行3バイト文字検出"),
                 b"utf8.txt   :" + sjis("第1行UTF-8検出"),
                 b"long.txt   :" + sjis("要/l204801"),
                 b"mixed.txt  :" + sjis("第2行 改行コード異常"),
                 b"ro.txt     :" + sjis("書込禁止")]
        if not on_wine():
            lines.append(b"in-use.txt :" + sjis("オープン中"))
        lines += [b"missing.txt:" + sjis("存在せず"), b"last.txt   :1"]
        self.assertEqual(report, (2, b"\n".join(lines) + b"\n", b""))
        self.assertEqual(report, real)

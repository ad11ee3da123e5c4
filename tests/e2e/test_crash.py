"""The command killed at each of its system calls, and failing at each of its
writes, while it converts a file larger than one read block. Afterwards the
file's name holds the old or the new text, byte for byte, and the next run
finds it and converts it normally.

strace's fault injection stops the command: a SIGKILL on entering the n-th
call of one system call kills it before that call and after every call
before it, so one run for each call of a normal run covers every point.
A file larger than the step of the write-behind is also killed at the calls
of the command's other threads that read, write or replace it: the writer
thread's writes, where the write-out starts and the source's cache is let
go, and where the replaced source is closed after the rename.
"""

import collections
import os
import re
import shutil
import subprocess
import tempfile

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only, sjis)

# Larger than the 128 KiB the command reads and writes at a time, so that
# the kill also falls between two blocks of either file.
LINE = "変換中に止められた文書、%05d行目\n"
OLD = euc("".join(LINE % i for i in range(9000)))
NEW = sjis("".join(LINE % i for i in range(9000)))
# A start that needs no change, longer than a read block, which is copied
# from the source into the temporary file when the first change is found.
PLAIN = b"".join(b"unchanged line %05d\n" % i for i in range(16000))
# Larger than the 4 MiB after which the writer thread has the temporary
# file written out to the disk.
LARGE_LINES = 140000
LARGE_OLD = euc("".join(LINE % i for i in range(LARGE_LINES)))
LARGE_NEW = sjis("".join(LINE % i for i in range(LARGE_LINES)))

SYSCALL = re.compile(r"^(?:\d+ +)?([a-z0-9_]+)\(")
PID = re.compile(r"^(\d+) ")


class CrashTest(E2ETestCase):

    def setUp(self):
        super().setUp()
        if shutil.which("strace") is None:
            self.skipTest("needs strace (scripts/install-deps.sh)")
        # LeakSanitizer refuses to run under ptrace, and the sanitizers'
        # own system calls would multiply the runs.
        if CONFIG.sanitized:
            self.skipTest("not under the sanitizers: strace stops them")
        self.data = os.path.join(self.dir, "data")
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.data)
        os.mkdir(self.work)

    def command(self, path, strace=(), switches=()):
        """Runs the command on `path` from the work folder, under strace
        with `strace` options when there are any; (returncode, stdout)."""
        prefix = ["strace", "-qq", "-o", os.devnull] + list(strace) \
            if strace else []
        done = subprocess.run(prefix + [CONFIG.exe, path] + list(switches),
                              cwd=self.work,
                              stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE,
                              env=command_environment(), timeout=60)
        return done.returncode, done.stdout

    def syscall_counts(self, path, threads=False, switches=()):
        """How often a run on `path` with `switches` makes each system
        call; with `threads`, in the thread that makes it most often
        (strace counts the calls of each thread for its injections)."""
        log = os.path.join(self.dir, "strace.log")
        follow = ["-f"] if threads else []
        subprocess.run(["strace", "-qq", "-o", log] + follow
                       + [CONFIG.exe, path] + list(switches),
                       cwd=self.work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=command_environment(), timeout=60)
        per_thread = collections.Counter()
        with open(log) as f:
            for line in f:
                match = SYSCALL.match(line)
                if match:
                    pid = PID.match(line)
                    per_thread[(pid.group(1) if pid else "", match.group(1))] += 1
        os.remove(log)
        counts = collections.Counter()
        for (_, name), count in per_thread.items():
            counts[name] = max(counts[name], count)
        return counts

    def folder_names(self, folder):
        return sorted(n for n in os.listdir(folder)
                      if not n.startswith("morvelin"))

    def check_crashes(self, folder, write_back=False, start=b"", large=False):
        """Converts data.txt in `folder` once for every system call of a
        normal run, killed at that call, and once for each write or copy
        failing with ENOSPC and with EIO. With `write_back` the file has a
        second link and is written back in place: while that runs, the
        complete text is in the temporary file instead. `start` goes before
        the text that changes. A `large` file is killed only
        at the calls that read, write or replace it, in every thread: each
        read and write, each start of the write-behind and each letting go
        of the source's cache (whose failures must change nothing), the
        rename, and the last close of the replaced source after it; and
        each write fails with ENOSPC and with EIO."""
        path = os.path.join(folder, "data.txt")
        old = start + (LARGE_OLD if large else OLD)
        new = start + (LARGE_NEW if large else NEW)
        lines = LARGE_LINES if large else 9000
        refused = sjis("第%d行シフトJIS検出" % (start.count(b"\n") + 1))

        def prepare():
            for name in os.listdir(folder):
                os.remove(os.path.join(folder, name))
            with open(path, "wb") as f:
                f.write(old)
            if write_back:
                os.link(path, os.path.join(folder, "link.txt"))

        prepare()
        counts = self.syscall_counts(path, threads=large)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), new, "the normal run converts")
        self.assertGreater(counts["read"], 2, "more than one read block")
        expected_names = self.folder_names(folder)

        ignored = ()
        after = {}
        if large:
            self.assertGreater(counts["sync_file_range"], 0,
                               "the write-behind runs")
            self.assertGreater(counts["fadvise64"], 0,
                               "the source's cache goes with it")
            runs = [("%s #%d killed" % (name, n),
                     ["-f", "-e", "inject=%s:signal=KILL:when=%d" % (name, n)])
                    for name in ("read", "write", "sync_file_range",
                                 "fadvise64", "rename")
                    for n in range(1, counts[name] + 1)]
            runs += [("write #%d %s" % (n, error),
                      ["-f", "-e", "inject=write:error=%s:when=%d" % (error, n)])
                     for error in ("ENOSPC", "EIO")
                     for n in range(1, counts["write"] + 1)]
            # The first close of the source after its open is the one on
            # the background thread, after the rename.
            runs.append(("the replaced source's close killed",
                         ["-f", "-P", path,
                          "-e", "inject=close:signal=KILL:when=1"]))
            # Killed there, the name holds the text of the step it was at.
            after = {"rename #1 killed": old,
                     "the replaced source's close killed": new}
            ignored = [("%s #%d EIO" % (name, n),
                        ["-f", "-e", "inject=%s:error=EIO:when=%d" % (name, n)])
                       for name in ("sync_file_range", "fadvise64")
                       for n in range(1, counts[name] + 1)]
            runs += ignored
        else:
            runs = [("%s #%d killed" % (name, n),
                     ["-e", "inject=%s:signal=KILL:when=%d" % (name, n)])
                    for name, count in sorted(counts.items())
                    for n in range(1, count + 1)]
            runs += [("%s #%d %s" % (name, n, error),
                      ["-e", "inject=%s:error=%s:when=%d" % (name, error, n)])
                     for name in ("write", "copy_file_range")
                     for error in ("ENOSPC", "EIO")
                     for n in range(1, counts[name] + 1)]
        for what, options in runs:
            inject = options[-1]
            with self.subTest(what):
                prepare()
                code, _ = self.command(path, options)
                if (what, options) in ignored:
                    # Starting the write-out only starts it early, and the
                    # cache is the system's; when either fails, the rename
                    # writes the file out as it would.
                    self.assertEqual(code, 0, "a failed write-behind fails")
                self.assertTrue(os.path.exists(path), "no file has the name")
                with open(path, "rb") as f:
                    text = f.read()
                if what in after:
                    self.assertEqual(text, after[what], "killed at another step")
                temps = {}
                for name in os.listdir(folder):
                    if name.startswith("morvelin"):
                        with open(os.path.join(folder, name), "rb") as f:
                            temps[name] = f.read()
                if text not in (old, new):
                    self.assertTrue(write_back, "the name holds neither text")
                    self.assertIn(new, temps.values(),
                                  "no complete temporary file")
                    continue
                if text == old:
                    self.assertNotEqual(code, 0, "failure reported as success")
                if code == 0 or ("error=" in inject and
                                 (not write_back or text == old)):
                    # A failure it could report removed the temporary file,
                    # also where writing back failed before the file changed.
                    self.assertEqual(sorted(temps), [])
                elif "error=" in inject:
                    # Writing back failed: the complete text stays there.
                    self.assertTrue(all(t == new for t in temps.values()))
                self.assertEqual(self.folder_names(folder), expected_names)
                self.assertEqual(sorted(os.listdir(self.work)), [])
                # The run that follows finds the file as it is.
                code, out = self.command(path)
                if text == old:
                    self.assertEqual((code, out),
                                     (0, path.encode() + b":%d\n" % lines))
                else:
                    self.assertEqual((code, out),
                                     (2, path.encode() + b":" + refused + b"\n"))
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), new)
                if write_back:
                    link = os.path.join(folder, "link.txt")
                    self.assertTrue(os.path.samefile(path, link))

    @posix_only("strace traces Linux system calls")
    def test_killed_with_the_current_directory_elsewhere(self):
        self.check_crashes(self.data)

    @posix_only("strace traces Linux system calls")
    def test_killed_while_the_unchanged_start_is_copied(self):
        self.check_crashes(self.data, start=PLAIN)

    @posix_only("strace traces Linux system calls")
    def test_killed_while_a_large_file_is_written_out_and_replaced(self):
        self.check_crashes(self.data, large=True)

    @posix_only("strace traces Linux system calls")
    def test_killed_on_another_file_system(self):
        folder = self.other_file_system()
        self.check_crashes(folder)

    @posix_only("strace traces Linux system calls")
    def test_killed_while_a_file_with_two_links_is_written_back(self):
        self.check_crashes(self.data, write_back=True)

    @posix_only("strace traces Linux system calls")
    def test_killed_while_a_utf8_file_is_read_to_its_end(self):
        # With /f its first line converts as EUC, so the temporary file is
        # written; only its end shows that all of it is UTF-8, and it is
        # refused then: whatever happens, the file keeps its text.
        path = os.path.join(self.data, "data.txt")
        old = "café\n".encode("utf-8") + "".join(
            LINE % i for i in range(9000)).encode("utf-8")
        refused = (2, path.encode() + b":" + sjis("第1行UTF-8検出") + b"\n")

        def prepare():
            for name in os.listdir(self.data):
                os.remove(os.path.join(self.data, name))
            with open(path, "wb") as f:
                f.write(old)

        prepare()
        self.assertEqual(self.command(path, switches=["/f"]), refused)
        counts = self.syscall_counts(path, switches=["/f"])
        self.assertGreater(counts["read"], 2, "more than one read block")
        self.assertGreater(counts["write"], 0, "the temporary file is written")
        runs = [("%s #%d killed" % (name, n),
                 ["-e", "inject=%s:signal=KILL:when=%d" % (name, n)])
                for name, count in sorted(counts.items())
                for n in range(1, count + 1)]
        runs += [("write #%d %s" % (n, error),
                  ["-e", "inject=write:error=%s:when=%d" % (error, n)])
                 for error in ("ENOSPC", "EIO")
                 for n in range(1, counts["write"] + 1)]
        for what, options in runs:
            with self.subTest(what):
                prepare()
                code, _ = self.command(path, options, switches=["/f"])
                self.assertNotEqual(code, 0)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), old)
                if code > 0:
                    # A failure it could report removed the temporary file.
                    self.assertEqual(os.listdir(self.data), ["data.txt"])
                self.assertEqual(sorted(os.listdir(self.work)), [])
                self.assertEqual(self.command(path, switches=["/f"]), refused)

    @posix_only("strace traces Linux system calls")
    def test_killed_while_only_reporting(self):
        # /r makes no call that writes a file or changes what the system
        # keeps about it; killed at any of its calls, it leaves the file
        # and its folder as they were.
        path = os.path.join(self.data, "data.txt")
        with open(path, "wb") as f:
            f.write(PLAIN + OLD)
        os.utime(path, ns=(1_000_000_000_123, 2_000_000_000_456))

        def state():
            st, folder = os.stat(path), os.stat(self.data)
            fd = os.open(path, os.O_RDONLY | os.O_NOATIME)
            with os.fdopen(fd, "rb") as f:
                text = f.read()
            return (text, st.st_mode, st.st_ino, st.st_atime_ns,
                    st.st_mtime_ns, st.st_ctime_ns, folder.st_mtime_ns,
                    sorted(os.listdir(self.data)), os.listdir(self.work))

        before = state()
        counts = self.syscall_counts(path, threads=True, switches=["/r"])
        self.assertEqual(state(), before)
        self.assertGreater(counts["read"], 2, "more than one read block")
        writing = ("rename", "renameat", "renameat2", "unlink", "unlinkat",
                   "copy_file_range", "sync_file_range", "fadvise64",
                   "ftruncate", "fchmod", "fchmodat", "fchown", "fchownat",
                   "utimensat", "fsetxattr", "setxattr", "creat")
        self.assertEqual({name: counts[name] for name in writing
                          if counts[name]}, {})
        # Every file it opens, it opens for reading only.
        log = os.path.join(self.dir, "opens.log")
        subprocess.run(["strace", "-qq", "-f", "-e", "trace=open,openat",
                        "-o", log, CONFIG.exe, path, "/r"], cwd=self.work,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       env=command_environment(), timeout=60)
        with open(log) as f:
            opens = [line for line in f if "open" in line]
        os.remove(log)
        self.assertTrue(any('"%s"' % path in line for line in opens))
        self.assertEqual([line for line in opens
                          if re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC",
                                       line)], [])
        for name, count in sorted(counts.items()):
            for n in range(1, count + 1):
                with self.subTest("%s #%d killed" % (name, n)):
                    self.command(path, ["-e", "inject=%s:signal=KILL:when=%d"
                                        % (name, n)], ["/r"])
                    self.assertEqual(state(), before)
        code, out = self.command(path, switches=["/r"])
        self.assertEqual((code, out), (0, path.encode() + b":9000\n"))

    @posix_only("strace traces Linux system calls")
    def test_interrupted_calls_are_retried_and_failing_ones_end(self):
        # A call that a signal interrupted (EINTR), or that asks for a
        # larger buffer (ERANGE), is made again, and the file converts as
        # in a normal run; one that keeps failing ends the file, within the
        # time limit, as a failure of its own, with no temporary file left;
        # a thread that cannot start leaves its work to the caller. The
        # source carries two extended attributes, for the calls that copy
        # them. -P binds each injection to the calls on one file.
        path = os.path.join(self.data, "data.txt")
        temp = os.path.join(self.data, "morvelin0.$$$")
        src, tmp = ["-P", path], ["-P", temp]
        attributes = {"user.origin": b"euc-jp", "user.note": b"x" * 300}
        converted = (0, path.encode() + b":9000\n", b"")
        large = (0, path.encode() + b":%d\n" % LARGE_LINES, b"")
        stopped = (1, b"", b"\n\a" + sjis("処理停止:") + path.encode()
                   + sjis(":作業用一時ファイル出力失敗") + b"\n")
        unreadable = (2, path.encode() + b":" + sjis("アクセス不能") + b"\n",
                      b"")
        not_written = (2, path.encode() + b":" + sjis("書込失敗") + b"\n", b"")
        # An unchanged start, a second link, a file the writer threads write.
        START, LINKED, LARGE = 1, 2, 4
        cases = [
            ("read interrupted",
             src + ["-e", "inject=read:error=EINTR:when=2"], 0, converted),
            ("reads failing", src + ["-e", "inject=read:error=EIO:when=2+"],
             0, unreadable),
            ("write interrupted",
             tmp + ["-e", "inject=write:error=EINTR:when=1"], 0, converted),
            ("a full disk", tmp + ["-e", "inject=write:error=ENOSPC:when=1+"],
             0, stopped),
            ("copy interrupted",
             tmp + ["-e", "inject=copy_file_range:error=EINTR:when=1"],
             START, converted),
            ("copies failing, reads and writes do it",
             tmp + ["-e", "inject=copy_file_range:error=EIO:when=1+"],
             START, converted),
            ("copies failing, a read interrupted",
             src + ["-e", "inject=copy_file_range:error=EIO:when=1+",
                    "-e", "inject=pread64:error=EINTR:when=1"],
             START, converted),
            ("copies and reads failing",
             src + ["-e", "inject=copy_file_range:error=EIO:when=1+",
                    "-e", "inject=pread64:error=EIO:when=1+"],
             START, unreadable),
            ("write back interrupted",
             src + ["-e", "inject=write:error=EINTR:when=1"], LINKED,
             converted),
            ("read of the write back interrupted",
             tmp + ["-e", "inject=read:error=EINTR:when=1"], LINKED,
             converted),
            ("write back on a full disk",
             src + ["-e", "inject=write:error=ENOSPC:when=1+"], LINKED,
             not_written),
            ("attribute names grew",
             src + ["-e", "inject=listxattr:error=ERANGE:when=2"], 0,
             converted),
            ("attribute names unreadable",
             src + ["-e", "inject=listxattr:error=EIO:when=1"], 0, stopped),
            ("attribute grew",
             src + ["-e", "inject=getxattr:error=ERANGE:when=2"], 0,
             converted),
            ("attribute size unreadable",
             src + ["-e", "inject=getxattr:error=EIO:when=1"], 0, stopped),
            ("attribute unreadable",
             src + ["-e", "inject=getxattr:error=EIO:when=2"], 0, stopped),
            ("second attribute unreadable",
             src + ["-e", "inject=getxattr:error=EIO:when=4"], 0, stopped),
            ("attribute not taken",
             tmp + ["-e", "inject=setxattr:error=ENOSPC:when=1"], 0, stopped),
            ("no thread starts",
             ["-e", "inject=clone,clone3:error=EAGAIN"], LARGE, large),
        ]
        for what, options, kind, expected in cases:
            with self.subTest(what):
                for name in os.listdir(self.data):
                    os.remove(os.path.join(self.data, name))
                old = (PLAIN if kind & START else b"") + (
                    LARGE_OLD if kind & LARGE else OLD)
                new = (PLAIN if kind & START else b"") + (
                    LARGE_NEW if kind & LARGE else NEW)
                with open(path, "wb") as f:
                    f.write(old)
                for name, value in attributes.items():
                    os.setxattr(path, name, value)
                if kind & LINKED:
                    os.link(path, os.path.join(self.data, "link.txt"))
                prefix = ["strace", "-qq", "-o", os.devnull] + options
                done = subprocess.run(prefix + [CONFIG.exe, path],
                                      cwd=self.work, stdin=subprocess.DEVNULL,
                                      capture_output=True,
                                      env=command_environment(), timeout=30)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 expected)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(),
                                     new if expected[0] == 0 else old)
                self.assertEqual({name: os.getxattr(path, name)
                                  for name in attributes}, attributes)
                self.assertEqual(self.folder_names(self.data),
                                 ["data.txt", "link.txt"] if kind & LINKED
                                 else ["data.txt"])
                self.assertEqual([n for n in os.listdir(self.data)
                                  if n.startswith("morvelin")], [])

    def other_file_system(self):
        """A new folder on another file system than the work folder: a
        tmpfs mounted for the test when it runs as root, else /dev/shm."""
        if os.geteuid() == 0:
            mount = os.path.join(self.dir, "tmpfs")
            os.mkdir(mount)
            done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m",
                                   "tmpfs", mount],
                                  stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            if done.returncode == 0:
                self.addCleanup(subprocess.run, ["umount", mount])
                return mount
        if os.path.isdir("/dev/shm") and \
                os.stat("/dev/shm").st_dev != os.stat(self.work).st_dev:
            folder = tempfile.mkdtemp(prefix="morvelin-crash-", dir="/dev/shm")
            self.addCleanup(shutil.rmtree, folder)
            return folder
        self.skipTest("no second file system: not root, and no /dev/shm")

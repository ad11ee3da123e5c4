"""What only the POSIX build can show about files: absolute paths that begin
with '/', entries that are no regular file, a file on another file system
than the current directory, links, modes, extended attributes, owners, and
another process that writes while the file converts."""

import os
import resource
import shutil
import subprocess
import tempfile
import threading
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only, sjis, unsanitized_only)


class PosixFilesTest(E2ETestCase):

    @posix_only("on Windows every argument that begins with '/' is a switch")
    def test_absolute_path_of_a_file_is_converted(self):
        path = self.write("sub/a.txt", euc("絶対パス\n"))
        result = self.run_command([path])
        self.assertEqual(result, (0, path.encode() + b":1\n", b""))
        self.assertEqual(self.read("sub/a.txt"), sjis("絶対パス\n"))
        self.assert_no_temp_files()

    @posix_only("FIFOs and device files are POSIX entries")
    def test_fifo_and_device_are_never_opened(self):
        # Opening the FIFO would block, reading the device would never end:
        # both are refused before that, and the run ends at the first.
        os.mkfifo(self.path("pipe.txt"))
        os.symlink("/dev/zero", self.path("zero.txt"))
        for name in ("pipe.txt", "zero.txt"):
            with self.subTest(name):
                result = self.run_command([name], timeout=20)
                self.assertEqual(result, (2, name.encode() + b":"
                                          + sjis("アクセス不能") + b"\n", b""))
                self.assert_no_temp_files()

    @posix_only("FIFOs and descriptor limits are POSIX")
    def test_entries_never_opened_leave_no_descriptor_open(self):
        # Each FIFO is opened, without blocking, only to learn what it is:
        # with twenty descriptors in all, forty of them still leave enough
        # for the file after them.
        names = ["pipe%02d.txt" % i for i in range(40)]
        for name in names:
            os.mkfifo(self.path(name))
        self.write("z.txt", euc("最後\n"))

        def limit_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (20, 20))

        done = subprocess.run([CONFIG.exe, "/c"] + names + ["z.txt"],
                              cwd=self.dir, stdin=subprocess.DEVNULL,
                              capture_output=True, env=command_environment(),
                              preexec_fn=limit_descriptors, timeout=30)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (
            2, b"".join(name.encode() + b":" + sjis("アクセス不能") + b"\n"
                        for name in names) + b"z.txt     :1\n", b""))
        self.assertEqual(self.read("z.txt"), sjis("最後\n"))
        self.assert_no_temp_files()

    @posix_only("needs two file systems; the temporary file is made beside "
                "the file it replaces")
    def test_file_on_another_file_system_than_the_current_directory(self):
        other = "/dev/shm"
        if not os.path.isdir(other) or \
                os.stat(other).st_dev == os.stat(self.dir).st_dev:
            self.skipTest("no second file system at /dev/shm")
        away = tempfile.mkdtemp(prefix="morvelin-e2e-", dir=other)
        self.addCleanup(shutil.rmtree, away)
        path = os.path.join(away, "far.txt")
        with open(path, "wb") as f:
            f.write(euc("別のファイルシステム\r\n二行目\r\n"))
        os.chmod(path, 0o640)
        os.utime(path, ns=(1_000_000_000_123, 2_000_000_000_456))
        result = self.run_command([path])
        self.assertEqual(result, (0, path.encode() + b":2\n", b""))
        # The times before the text is read here, which moves the access time.
        st = os.stat(path)
        self.assertEqual(st.st_mode & 0o7777, 0o640)
        self.assertEqual((st.st_atime_ns, st.st_mtime_ns),
                         (1_000_000_000_123, 2_000_000_000_456))
        with open(path, "rb") as f:
            self.assertEqual(f.read(), sjis("別のファイルシステム\r\n二行目\r\n"))
        self.assertEqual(os.listdir(away), ["far.txt"])
        self.assert_no_temp_files()

    @posix_only("access times as POSIX file systems keep them")
    def test_file_that_needs_no_change_keeps_its_access_time(self):
        # An access time before the write time is one that reading moves,
        # even on a file system mounted relatime.
        path = self.write("plain.txt", b"plain ASCII\n" * 1000)
        os.utime(path, ns=(1_000_000_000_123, 2_000_000_000_456))
        self.assertEqual(self.run_command(["plain.txt"]), (0, b"", b""))
        st = os.stat(path)
        self.assertEqual((st.st_atime_ns, st.st_mtime_ns),
                         (1_000_000_000_123, 2_000_000_000_456))

    @posix_only("symbolic links, hard links and modes are POSIX file-system "
                "features")
    def test_links_and_mode_are_kept(self):
        self.write("real/target.txt", euc("リンク先\n"))
        os.symlink("real/target.txt", self.path("link.txt"))
        self.write("one.txt", euc("二つの名前\n"), mode=0o2751)
        os.link(self.path("one.txt"), self.path("two.txt"))
        inode = os.stat(self.path("one.txt")).st_ino
        result = self.run_command(["link.txt", "one.txt"])
        self.assertEqual(result, (0, b"link.txt:1\none.txt :1\n", b""))
        # The link stays a link; the file it leads to is converted.
        self.assertEqual(os.readlink(self.path("link.txt")), "real/target.txt")
        self.assertEqual(self.read("real/target.txt"), sjis("リンク先\n"))
        self.assertEqual(self.listdir("real"), ["target.txt"])
        # Both names of the file show the converted text; it is the same
        # file, with its mode.
        for name in ("one.txt", "two.txt"):
            st = os.stat(self.path(name))
            self.assertEqual(self.read(name), sjis("二つの名前\n"))
            self.assertEqual((st.st_ino, st.st_nlink, st.st_mode & 0o7777),
                             (inode, 2, 0o2751))
        self.assertEqual(self.listdir(),
                         ["link.txt", "one.txt", "real", "two.txt"])

    @posix_only("extended attributes are a Linux file-system feature")
    def test_extended_attribute_is_kept(self):
        path = self.write("attr.txt", euc("属性\n"))
        try:
            os.setxattr(path, "user.origin", b"euc-jp")
        except OSError:
            self.skipTest("no user extended attributes on this file system")
        self.assertEqual(self.run_command(["attr.txt"]),
                         (0, b"attr.txt:1\n", b""))
        self.assertEqual(self.read("attr.txt"), sjis("属性\n"))
        self.assertEqual(os.getxattr(path, "user.origin"), b"euc-jp")

    @posix_only("owners and users are POSIX; needs root to act as another "
                "user")
    def test_other_users_file_keeps_its_owner(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv")
        # A shared folder; the file belongs to one user and may be written
        # by all, and another user converts it.
        owner, converter = 4242, 4343
        os.chmod(self.dir, 0o1777)
        path = self.write("shared.txt", euc("共有\n"), mode=0o666)
        os.chown(path, owner, owner)
        done = subprocess.run(
            ["setpriv", "--reuid=%d" % converter, "--regid=%d" % converter,
             "--clear-groups", CONFIG.exe, "shared.txt"],
            cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env=command_environment(), timeout=60)
        if done.returncode == 126 or b"ermission denied" in done.stderr:
            self.skipTest("the other user may not run the built command")
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (0, b"shared.txt:1\n", b""))
        st = os.stat(path)
        self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777),
                         (owner, owner, 0o666))
        self.assertEqual(self.read("shared.txt"), sjis("共有\n"))
        self.assert_no_temp_files()

    @posix_only("nothing keeps a POSIX writer out; its writes show in the "
                "file's state")
    def test_writer_appending_meanwhile_loses_nothing(self):
        original = euc("追記される文書\n" * 200_000)
        path = self.write("log.txt", original)
        fd = os.open(path, os.O_WRONLY | os.O_APPEND)
        written = []
        stop = threading.Event()

        def append():
            # Appends through the descriptor it holds as long as the
            # command runs, and once more after that.
            while True:
                last = stop.is_set()
                line = b"appended %d\n" % len(written)
                os.write(fd, line)
                written.append(line)
                if last:
                    return
                time.sleep(0.0005)

        writer = threading.Thread(target=append)
        writer.start()
        try:
            while not written:
                time.sleep(0.001)
            result = self.run_command(["log.txt"])
        finally:
            stop.set()
            writer.join()
            os.close(fd)
        self.assertEqual(result, (2, b"log.txt:" + sjis("オープン中") + b"\n",
                                  b""))
        self.assertEqual(self.read("log.txt"), original + b"".join(written))
        self.assert_no_temp_files()

    @posix_only("nothing keeps a POSIX writer out; its writes show in the "
                "file's state")
    @unsanitized_only("strace stops the sanitizers")
    def test_file_growing_meanwhile_is_read_no_further_than_its_size(self):
        # A writer that stays ahead of the reader from the moment the file
        # opened. What it appends holds a binary byte, which the command
        # would refuse had it read that far; it reads what the file held at
        # the open and leaves the file to the writer.
        if shutil.which("strace") is None:
            self.skipTest("needs strace (scripts/install-deps.sh)")
        original = euc("伸び続ける文書\n" * 20_000)
        path = self.write("grow.txt", original)
        # The command is held right after the open that takes the file's
        # state, before its first read, until the writer has begun.
        process = subprocess.Popen(
            ["strace", "-qq", "-o", os.devnull,
             "-e", "inject=flock:delay_exit=1500000:when=1",
             CONFIG.exe, "grow.txt"], cwd=self.dir, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=command_environment())
        self.addCleanup(lambda: process.poll() is None and process.kill())
        deadline = time.monotonic() + 30
        while not self._opened_by_a_child(process.pid, path):
            self.assertLess(time.monotonic(), deadline, "the file never opened")
            time.sleep(0.005)
        time.sleep(0.3)
        fd = os.open(path, os.O_WRONLY | os.O_APPEND)
        appended = []
        stop = threading.Event()

        def append():
            chunk = b"\x01 appended\n" * 4096
            # At most 256 MiB, should the command follow it after all.
            while not stop.is_set() and len(appended) < 6000:
                os.write(fd, chunk)
                appended.append(chunk)
                time.sleep(0.001)

        writer = threading.Thread(target=append)
        writer.start()
        try:
            out, err = process.communicate(timeout=60)
        finally:
            stop.set()
            writer.join()
            os.close(fd)
        self.assertEqual((process.returncode, out, err),
                         (2, b"grow.txt:" + sjis("オープン中") + b"\n", b""))
        self.assertEqual(self.read("grow.txt"), original + b"".join(appended))
        self.assert_no_temp_files()

    @staticmethod
    def _opened_by_a_child(pid, path):
        """True when a child of process `pid` holds `path` open."""
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = f.read().split()
            for child in children:
                fds = "/proc/%s/fd" % child
                for fd in os.listdir(fds):
                    if os.readlink(os.path.join(fds, fd)) == path:
                        return True
        except OSError:
            pass
        return False

    @posix_only("a POSIX file may be deleted or renamed while it is open")
    @unsanitized_only("strace stops the sanitizers")
    def test_file_gone_during_its_pass_is_in_use_and_the_run_goes_on(self):
        if shutil.which("strace") is None:
            self.skipTest("needs strace (scripts/install-deps.sh)")
        converted = sjis("消える文書\n" * 1000)
        # The command is held before the temporary file gets the source's
        # owner, so that the source goes after the text was read and before
        # what it carries besides is copied.
        hold = ["strace", "-qq", "-o", os.devnull,
                "-e", "inject=chown:delay_enter=2000000:when=1"]
        for gone in ("deleted", "renamed"):
            with self.subTest(gone):
                self.write("f.txt", euc("消える文書\n" * 1000))
                self.write("b.txt", euc("次\n"))
                process = subprocess.Popen(
                    hold + [CONFIG.exe, "/c", "f.txt", "b.txt"], cwd=self.dir,
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, env=command_environment())
                self.addCleanup(lambda p=process: p.poll() is None and p.kill())
                temp = self.path("morvelin0.$$$")
                deadline = time.monotonic() + 30
                while not (os.path.exists(temp) and
                           os.path.getsize(temp) == len(converted)):
                    self.assertLess(time.monotonic(), deadline,
                                    "no complete temporary file")
                    time.sleep(0.005)
                if gone == "deleted":
                    os.unlink(self.path("f.txt"))
                else:
                    os.rename(self.path("f.txt"), self.path("away.txt"))
                out, err = process.communicate(timeout=60)
                self.assertEqual((process.returncode, out, err),
                                 (2, b"f.txt:" + sjis("オープン中")
                                  + b"\nb.txt:1\n", b""))
                self.assertEqual(self.read("b.txt"), sjis("次\n"))
                if gone == "renamed":
                    self.assertEqual(self.read("away.txt"),
                                     euc("消える文書\n" * 1000))
                    os.unlink(self.path("away.txt"))
                self.assert_no_temp_files()

    @posix_only("an immutable file and hard links are Linux file-system "
                "features")
    def test_file_that_cannot_be_written_back_is_refused(self):
        # With a second link the file is written back in place; immutable,
        # it cannot be opened for that, and is as it was.
        h1 = self.write("h1", euc("不変\n"))
        os.link(h1, self.path("h2"))
        self.write("b.txt", euc("次\n"))
        if os.geteuid() != 0 or shutil.which("chattr") is None:
            self.skipTest("needs root and chattr")
        done = subprocess.run(["chattr", "+i", h1], capture_output=True)
        if done.returncode != 0:
            self.skipTest("no immutable files here: %r" % done.stderr)
        self.addCleanup(subprocess.run, ["chattr", "-i", h1], check=True)
        result = self.run_command(["/c", "h1", "b.txt"])
        self.assertEqual(result, (2, b"h1   :" + sjis("書込失敗")
                                  + b"\nb.txt:1\n", b""))
        self.assertEqual(self.read("h1"), euc("不変\n"))
        self.assertEqual(self.read("b.txt"), sjis("次\n"))
        self.assert_no_temp_files()

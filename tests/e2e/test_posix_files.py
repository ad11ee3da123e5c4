"""What only the POSIX build can show about files: absolute paths that begin
with '/', entries that are no regular file, and a converted file that has to
move from one file system to another."""

import os
import shutil
import tempfile

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis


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

    @posix_only("needs two file systems; the temporary file is made in the "
                "current directory and moved to the source's place")
    def test_converted_file_moves_across_file_systems(self):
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
        with open(path, "rb") as f:
            self.assertEqual(f.read(), sjis("別のファイルシステム\r\n二行目\r\n"))
        st = os.stat(path)
        self.assertEqual(st.st_mode & 0o7777, 0o640)
        self.assertEqual(st.st_mtime_ns, 2_000_000_000_456)
        self.assertEqual(os.listdir(away), ["far.txt"])
        self.assert_no_temp_files()

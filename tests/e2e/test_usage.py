"""The command line as a whole: what happens without file names."""

import re
import shutil
import subprocess

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          on_wine, posix_only, sjis)

# The version of the build: 1.06, or a snapshot of what came after it
# (the date of its commit, the count of commits, the commit).
VERSION_LINE = rb"\Amorvelin 1\.06(\+git\d{8}\.\d+\.[0-9a-f]{7,})?\n\Z"


class UsageTest(E2ETestCase):

    def test_no_file_argument_shows_help_and_exits_1(self):
        result = self.run_command([])
        self.assertEqual(result.returncode, 1)
        self.assertNotEqual(result.stdout, b"")
        self.assertEqual(self.listdir(), [])

    def test_long_options(self):
        # On Linux "--help" shows the help and exits 0, "--version" prints
        # one line and exits 0, and "--" ends the switches; on Windows all
        # three are file names.
        for name in ("--help", "--version", "--", "a.txt"):
            self.write(name, euc("変換\n"))
        if on_wine():
            result = self.run_command(["/c", "--help", "--version", "--"])
            self.assertEqual(result,
                             (0, b"--help:1\n--version:1\n--:1\n", b""))
            return
        result = self.run_command(["--version", "a.txt"])
        self.assertEqual(result[::2], (0, b""))
        self.assertRegex(result.stdout, VERSION_LINE)
        # "--help" prints the screen of "/?", but succeeds.
        help_screen = self.run_command(["/?"])
        self.assertEqual(help_screen.returncode, 1)
        self.assertEqual(self.run_command(["a.txt", "--help"]),
                         (0,) + help_screen[1:])
        self.assertEqual(self.read("a.txt"), euc("変換\n"))
        # After "--" a '/' argument is a name too: "/v=c" is not found.
        result = self.run_command(["/c", "--", "--help", "/v=c", "a.txt"])
        self.assertEqual(
            result, (2, sjis("--help:1\n/v=c :存在せず\na.txt:1\n"), b""))
        self.assertEqual(
            [self.read(n) for n in ("--help", "--version", "a.txt")],
            [sjis("変換\n"), euc("変換\n"), sjis("変換\n")])

    @posix_only("help2man runs the Linux options --help and --version")
    def test_help2man_makes_a_manual_page(self):
        # Debian's help2man makes a manual page of what "--help" and
        # "--version" print; under a UTF-8 locale the page is UTF-8.
        self.assertTrue(shutil.which("help2man"),
                        "help2man is missing (scripts/install-deps.sh test)")
        version = self.run_command(["--version"]).stdout.split()[1]
        done = subprocess.run(
            ["help2man", "--no-info", "--locale=C.UTF-8", CONFIG.exe],
            cwd=self.dir, env=command_environment(), capture_output=True,
            timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertRegex(done.stdout, rb'\n\.TH MORVELIN "1" "[^"]+" "morvelin '
                         + re.escape(version) + rb'" "User Commands"\n')
        self.assertIn("\nEUC→シフトJIS変換コマンド  EUC to Shift JIS "
                      "conversion command\n".encode("utf-8"), done.stdout)

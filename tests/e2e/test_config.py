"""The configuration file beside the executable, end to end.

The command reads the file named for its own executable, so each test runs
a copy of the built command placed in its temporary directory, with the
configuration file written beside the copy.
"""

import os
import shutil
import subprocess
import tempfile

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          on_wine, posix_only, sjis, windows_only)


class CopiedCommandTestCase(E2ETestCase):
    """A test whose command is a copy of the built one in its directory."""

    def install(self, name="morvelin"):
        """Copies the command into the test directory as `name` (with
        ".exe" under wine) and returns the file name of the copy."""
        copy = name + (".exe" if on_wine() and "." not in name else "")
        shutil.copy2(CONFIG.exe, self.path(copy))
        self.copy = copy
        return copy

    def config_path(self, name="morvelin.cfg"):
        """The configuration path as the command names it: the resolved
        directory, as wine shows it on drive Z: under wine."""
        full = os.path.join(os.path.realpath(self.dir), name)
        return ("Z:" + full.replace("/", "\\")) if on_wine() else full

    def run_copy(self, args, env=None, stdin=b"", cwd="."):
        """Runs the copy with `args` in the folder `cwd` of the test
        directory and returns (code, stdout, stderr) as run_command does."""
        if not hasattr(self, "copy"):
            self.install()
        command = ([CONFIG.wine] if on_wine() else []) + [self.path(self.copy)]
        command += list(args)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(command, cwd=self.path(cwd), input=stdin,
                                  stdout=out, stderr=err,
                                  env=command_environment(env), timeout=60)
            out.seek(0)
            err.seek(0)
            return done.returncode, _lf(out.read()), _lf(err.read())


def _lf(data):
    # A Windows text stream writes CR LF for each line feed.
    return data.replace(b"\r\n", b"\n") if on_wine() else data


SKIPPED = sjis("処理せず")
NOT_FOUND = sjis("存在せず")


class ConfigTest(CopiedCommandTestCase):

    def setUp(self):
        super().setUp()
        self.write("a.txt", euc("変換\n"))
        self.write("b.dat", euc("変換\n"))

    def test_file_sets_skip_list_and_report_command_line_wins(self):
        self.write("morvelin.cfg", b"; extensions never converted\n"
                                   b"skip=TXT, com\n"
                                   b"   /v=a   # report everything\n")
        self.assertEqual(self.run_copy(["a.txt", "b.dat"]),
                         (0, b"a.txt:" + SKIPPED + b"\nb.dat:1\n", b""))
        self.assertEqual(self.read("a.txt"), euc("変換\n"))
        # The command line comes after the file: /s turns the list off.
        self.assertEqual(self.run_copy(["a.txt", "/s", "/v=c"]),
                         (0, b"a.txt:1\n", b""))
        self.assertEqual(self.read("a.txt"), sjis("変換\n"))

    def test_file_turns_the_utf8_test_off_and_command_line_back_on(self):
        # A dictionary line whose one kanji (名, CC BE) is also UTF-8.
        line = b"#mei /#1\xcc\xbe/\n"
        self.write("morvelin.cfg", b"/u\n")
        self.write("mei.txt", line)
        self.assertEqual(self.run_copy(["mei.txt", "/u-"]),
                         (2, b"mei.txt:" + sjis("第1行UTF-8検出") + b"\n", b""))
        self.assertEqual(self.run_copy(["mei.txt"]), (0, b"mei.txt:1\n", b""))
        self.assertEqual(self.read("mei.txt"), sjis("#mei /#1名/\n"))
        # The help's report lists the file's switch as it stands.
        self.assertIn(sjis("・現在設定=") + b"/u\n", self.run_copy([])[1])

    def test_without_a_file_the_built_in_settings_hold(self):
        # A configuration beside the built command is not beside the copy.
        self.write("other.cfg", b"skip=txt\n")
        self.assertEqual(self.run_copy(["a.txt"]), (0, b"a.txt:1\n", b""))

    def install_far_away(self):
        """Copies the command into a directory whose path is longer than 260
        bytes, with a configuration file beside it, and a different one into
        the directory "work" of the test, where a.txt waits. Returns the
        directory of the copy and the path of the copy."""
        home = os.path.join(os.path.realpath(self.dir),
                            "d" * 100, "e" * 100, "f" * 100)
        self.assertGreater(len(home), 260)
        os.makedirs(home)
        copy = os.path.join(home, "morvelin.exe" if on_wine() else "morvelin")
        shutil.copy2(CONFIG.exe, copy)
        with open(os.path.join(home, "morvelin.cfg"), "wb") as f:
            f.write(b"skip=txt\n/v=a\n")
        self.write("work/morvelin.cfg", b"/v=\n")
        self.write("work/a.txt", euc("変換\n"))
        return home, copy

    def run_in_work(self, command, env=None):
        """Runs `command` (a list) in the directory "work" and returns
        (code, stdout, stderr), CR LF read as LF."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(command, cwd=self.path("work"),
                                  stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, env=command_environment(env),
                                  timeout=60)
            out.seek(0)
            err.seek(0)
            return done.returncode, _lf(out.read()), _lf(err.read())

    @posix_only("a Windows module name keeps to 260 bytes")
    def test_the_file_beside_a_long_path_found_through_path(self):
        # Run by its bare name through PATH from a directory with a
        # configuration file of its own: the one beside the command applies.
        home, _ = self.install_far_away()
        env = {"PATH": home + os.pathsep + os.environ.get("PATH", "")}
        self.assertEqual(self.run_in_work(["morvelin", "a.txt"], env),
                         (0, b"a.txt:" + SKIPPED + b"\n", b""))
        self.assertEqual(self.read("work/a.txt"), euc("変換\n"))
        code, out, _ = self.run_in_work(["morvelin"], env)
        self.assertEqual(code, 1)
        self.assertIn(sjis("・設定ファイル=") +
                      os.path.join(home, "morvelin.cfg").encode() +
                      sjis("\n・現在設定=/v=a\n"), out)

    @windows_only("a path past MAX_PATH is a Windows limit the command "
                  "goes beyond")
    def test_the_file_beside_a_command_past_max_path(self):
        # The command learns its own path past 260 bytes: the file beside
        # it applies, not the one in the current directory.
        home, copy = self.install_far_away()
        self.assertEqual(self.run_in_work([CONFIG.wine, copy, "a.txt"]),
                         (0, b"a.txt:" + SKIPPED + b"\n", b""))
        self.assertEqual(self.read("work/a.txt"), euc("変換\n"))
        code, out, _ = self.run_in_work([CONFIG.wine, copy])
        self.assertEqual(code, 1)
        self.assertIn(sjis("・設定ファイル=") +
                      ("Z:" + home.replace("/", "\\")).encode() +
                      b"\\morvelin.cfg" + sjis("\n・現在設定=/v=a\n"), out)

    @posix_only("wine finds programs along its own PATH")
    def test_the_file_beside_the_running_copy_not_another_on_path(self):
        # Another copy along PATH has a configuration file; the copy that
        # runs has none, and the built-in settings hold.
        self.install()
        self.mkdir("other")
        shutil.copy2(CONFIG.exe, self.path("other/morvelin"))
        self.write("other/morvelin.cfg", b"skip=txt\n")
        env = {"PATH": self.path("other") + os.pathsep
               + os.environ.get("PATH", "")}
        self.assertEqual(self.run_copy(["a.txt"], env=env),
                         (0, b"a.txt:1\n", b""))

    @posix_only("a Windows module name keeps to 260 bytes")
    def test_the_file_beside_a_path_at_the_module_buffer_size(self):
        # The running module's path is taken into 260 bytes with its NUL:
        # a path of 259 bytes fits, the longer ones are found another way;
        # the configuration file beside each applies.
        self.write("work/a.txt", euc("変換\n"))
        for length in (259, 260, 261):
            with self.subTest(length=length):
                home = os.path.join(os.path.realpath(self.dir), str(length))
                while len(home) < length - len("/morvelin"):
                    room = length - len("/morvelin") - len(home) - 1
                    name = min(room, 200)
                    if room - name == 1:
                        name -= 1  # no room would be left for "/" and a name
                    home = os.path.join(home, "d" * name)
                os.makedirs(home)
                copy = os.path.join(home, "morvelin")
                self.assertEqual(len(copy), length)
                shutil.copy2(CONFIG.exe, copy)
                with open(copy + ".cfg", "wb") as f:
                    f.write(b"skip=txt\n/v=a\n")
                self.assertEqual(self.run_in_work([copy, "a.txt"]),
                                 (0, b"a.txt:" + SKIPPED + b"\n", b""))

    def test_switch_character_governs_the_lines_below_it(self):
        self.write("morvelin.cfg", b"skip=txt\n-s\nswitch=   -\n-v=a\n")
        # "-s" above the switch line was no switch; "-v=a" below it was.
        self.assertEqual(self.run_copy(["a.txt"]),
                         (0, b"a.txt:" + SKIPPED + b"\n", b""))
        self.assertEqual(self.run_copy(["-s", "a.txt"]),
                         (0, b"a.txt:1\n", b""))

    def test_environment_references(self):
        self.write("morvelin.cfg", b"%MV_OPTS%\nskip=%MV_EXTS%\n")
        env = {"MV_OPTS": "/v=a", "MV_EXTS": "TXT, Dat"}
        self.assertEqual(self.run_copy(["a.txt", "b.dat"], env=env),
                         (0, b"a.txt:" + SKIPPED + b"\nb.dat:" + SKIPPED +
                          b"\n", b""))
        # Unset, the references vanish: no switch, and an empty skip line
        # turns the list off.
        self.assertEqual(self.run_copy(["a.txt", "b.dat"]),
                         (0, b"a.txt:1\nb.dat:1\n", b""))

    @windows_only("Windows matches environment names without regard to case")
    def test_environment_names_ignore_case_on_windows(self):
        self.write("morvelin.cfg", b"skip=%mv_exts%\n/v=a\n")
        self.assertEqual(self.run_copy(["a.txt"], env={"MV_EXTS": "txt"}),
                         (0, b"a.txt:" + SKIPPED + b"\n", b""))

    def test_damaged_file_stops_before_any_file(self):
        cases = [
            (b"/f\n\n# \x01 in a comment\n",
             "3行目にバイナリ・データを検出しました。"),
            (b"/v=a\r\n\r\n/f\n", "3行目に異なる改行コードを検出しました。"),
            (b"/f\n\x1a\n", "2行目にバイナリ・データを検出しました。"),
        ]
        for data, message in cases:
            with self.subTest(data=data):
                self.write("morvelin.cfg", data)
                expected = (b"\n\a" + sjis("処理停止:設定ファイル\"") +
                            self.config_path().encode() +
                            sjis("\"が異常です。" + message) + b"\n")
                self.assertEqual(self.run_copy(["a.txt"]), (1, b"", expected))
                self.assertEqual(self.read("a.txt"), euc("変換\n"))
                self.assert_no_temp_files()

    def test_ctrl_z_at_the_very_end_is_read_normally(self):
        self.write("morvelin.cfg", b"skip=txt\r\n/v=a\r\n\x1a")
        self.assertEqual(self.run_copy(["a.txt"]),
                         (0, b"a.txt:" + SKIPPED + b"\n", b""))

    def test_hostile_file_is_cut_not_overrun(self):
        self.write("morvelin.cfg",
                   b"/v=a" + b"x" * 19996 + b"\n" +    # cut to 10240 bytes
                   b"%" * 5001 + b"\n" +
                   b"/c%MV_BIG%\n" +                    # too big: kept as is
                   b"skip=dat\n" +
                   b"%" + b"N" * 1023 + b"%\n" +        # name too long
                   b"\x80\xfe\x1b\x07\n")
        env = {"MV_BIG": "y" * 10240, "N" * 1023: "/s"}
        result = self.run_copy(["missing.txt", "a.txt", "b.dat"], env=env)
        self.assertEqual(result, (2, b"missing.txt:" + NOT_FOUND +
                                  b"\na.txt      :1\nb.dat      :" +
                                  SKIPPED + b"\n", b""))

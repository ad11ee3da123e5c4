"""Shared pieces of the end-to-end tests.

Each test runs the built command in a fresh temporary directory and compares
exact bytes. The same tests serve the POSIX build and the Windows build run
under wine: `configure` (called by run.py) says which command to run and how.
"""

import fnmatch
import os
import shutil
import subprocess
import tempfile
import unittest


class _Config:
    exe = None         # absolute path of the command
    wine = None        # the wine program, when the command is a Windows exe
    wineprefix = None  # the wine prefix used for the whole run
    sanitized = False  # the command is built with AddressSanitizer


CONFIG = _Config()


def configure(exe, wine=None, wineprefix=None, sanitized=False):
    """Sets the command the tests run; under wine also the prefix."""
    CONFIG.exe = os.path.abspath(exe)
    CONFIG.wine = wine
    CONFIG.wineprefix = wineprefix
    CONFIG.sanitized = sanitized


def on_wine():
    """True when the tests run a Windows build under wine."""
    return CONFIG.wine is not None


def posix_only(reason):
    """Marks a test that only holds for the POSIX build, saying why."""
    return _only(lambda: not on_wine(), "POSIX only: " + reason)


def windows_only(reason):
    """Marks a test that only holds for the Windows build, saying why."""
    return _only(on_wine, "Windows only: " + reason)


def unsanitized_only(reason):
    """Marks a test that the sanitizer build cannot take part in."""
    return _only(lambda: not CONFIG.sanitized, "not sanitized: " + reason)


def _only(applies, message):
    # The platform is known only once run.py has parsed its arguments, after
    # the test modules were imported, so the decision is made at run time.
    def decorate(test):
        def wrapper(*args, **kwargs):
            if not applies():
                raise unittest.SkipTest(message)
            return test(*args, **kwargs)
        wrapper.__name__ = test.__name__
        wrapper.__doc__ = test.__doc__
        return wrapper
    return decorate


def sjis(text):
    """The code page 932 bytes of a str: the command's own texts."""
    return text.encode("cp932")


def euc(text):
    """The EUC-JP bytes of a str: the input the command converts."""
    return text.encode("euc_jp")


class RunResult(tuple):
    """What one run gave, as (returncode, stdout, stderr). Standard output
    and standard error have CR LF read as LF (a Windows text stream writes
    CR LF for each LF), so that one expectation fits both builds; the bytes
    as written are in raw_stdout and raw_stderr."""

    def __new__(cls, returncode, raw_stdout, raw_stderr):
        self = tuple.__new__(cls, (returncode, _normalise(raw_stdout),
                                   _normalise(raw_stderr)))
        self.raw_stdout = raw_stdout
        self.raw_stderr = raw_stderr
        return self

    returncode = property(lambda self: self[0])
    stdout = property(lambda self: self[1])
    stderr = property(lambda self: self[2])


def _normalise(data):
    return data.replace(b"\r\n", b"\n") if on_wine() else data


def command_environment(extra=None):
    """The environment the command runs in: byte-exact output (LC_ALL=C on
    POSIX; under wine a Japanese locale, which gives code page 932)."""
    env = dict(os.environ)
    if on_wine():
        env["LC_ALL"] = "ja_JP.UTF-8"
        env["WINEDEBUG"] = "-all"
        if CONFIG.wineprefix:
            env["WINEPREFIX"] = CONFIG.wineprefix
    else:
        env["LC_ALL"] = "C"
    if extra:
        env.update(extra)
    return env


class E2ETestCase(unittest.TestCase):
    """A test with its own empty temporary directory, which is the current
    directory of every run of the command."""

    maxDiff = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="morvelin-e2e-")
        self.addCleanup(self._remove_dir)

    def _remove_dir(self):
        # Files a test made read-only must not stop the clean-up.
        for root, dirs, files in os.walk(self.dir):
            for name in dirs + files:
                path = os.path.join(root, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o700)
        shutil.rmtree(self.dir)

    def run_command(self, args, stdin=b"", env=None, timeout=60):
        """Runs the command with `args` (str or bytes, relative to the test
        directory) and returns a RunResult. Standard input is `stdin`, empty
        by default, so a prompt reads the end of the input."""
        if on_wine():
            command = [CONFIG.wine, CONFIG.exe]
        else:
            command = [CONFIG.exe]
        command += list(args)
        # Output goes to files, not pipes: the wine server that a wine
        # process may start inherits its standard handles, and a pipe would
        # stay open until that server quits, seconds after the command.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(command, cwd=self.dir, input=stdin,
                                  stdout=out, stderr=err,
                                  env=command_environment(env),
                                  timeout=timeout)
            out.seek(0)
            err.seek(0)
            return RunResult(done.returncode, out.read(), err.read())

    # Files of the test directory; names are relative to it.

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data, mode=None):
        """Writes `data` (bytes) to `name`, creating its directories."""
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def mkdir(self, name):
        os.makedirs(self.path(name), exist_ok=True)

    def listdir(self, name="."):
        return sorted(os.listdir(self.path(name)))

    def temp_files(self):
        """Names of the command's temporary files (morvelin*.$$$) left in
        the test directory."""
        return [n for n in self.listdir() if fnmatch.fnmatch(n, "morvelin*.$$$")]

    def assert_no_temp_files(self):
        self.assertEqual(self.temp_files(), [], "temporary file left behind")


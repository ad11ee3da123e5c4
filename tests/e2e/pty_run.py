"""The POSIX command run on a pseudo-terminal, as the prompts need it: the
test reads what the command writes to the terminal, types keys on it and
looks at the terminal's modes."""

import os
import select
import subprocess
import time

from morvelin_e2e import CONFIG, command_environment

if os.name == "posix":
    import fcntl
    import struct
    import termios
    import tty


class PtyRun:
    """One run of the command on a new pseudo-terminal of `rows` rows and 80
    columns, which is its standard input, output and error; standard output
    goes to `stdout` instead when one is given (a file or a pipe). A raw
    terminal neither echoes the keys sent nor turns line feeds into CR LF;
    with `raw` false the terminal is in its usual mode, lines and echo, as
    a shell leaves it. `launcher` is a command that runs the command (its
    arguments follow it). Every wait has a deadline, `timeout` seconds from
    the start: a run that does not answer is killed and the test fails."""

    def __init__(self, test, args, rows=25, stdout=None, timeout=30,
                 env=None, raw=True, launcher=()):
        self.test = test
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, 80, 0, 0))
        if raw:
            tty.setraw(slave)
        try:
            self.process = subprocess.Popen(
                list(launcher) + [CONFIG.exe] + list(args), cwd=test.dir,
                stdin=slave, stdout=slave if stdout is None else stdout,
                stderr=slave, env=command_environment(env),
                start_new_session=True)
        finally:
            os.close(slave)
        test.addCleanup(self._close)
        self.deadline = time.monotonic() + timeout
        self.output = b""
        self.seen = 0   # how much of the output the test has looked at
        self.ended = False
        self.processor_time = None  # seconds, once finish() has the exit

    def _close(self):
        self.kill()
        os.close(self.master)

    def kill(self):
        """Ends the command, if it still runs."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def _fail(self, what):
        self.kill()
        self.test.fail("%s; output so far: %r" % (what, self.output))

    def _read(self, seconds):
        """Reads what arrives within `seconds` (at most until the deadline);
        False once the terminal has no writer left."""
        if self.ended:
            return False
        left = self.deadline - time.monotonic()
        if left <= 0:
            self._fail("the command did not finish in time")
        ready, _, _ = select.select([self.master], [], [], min(seconds, left))
        if ready:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # EIO: every copy of the terminal is closed
                data = b""
            if not data:
                self.ended = True
                return False
            self.output += data
        return True

    def expect(self, data):
        """Waits until `data` follows what was seen; returns what came
        before it."""
        while True:
            at = self.output.find(data, self.seen)
            if at >= 0:
                before = self.output[self.seen:at]
                self.seen = at + len(data)
                return before
            if not self._read(0.1):
                self._fail("the command ended without writing %r" % data)

    def press(self, key):
        """Sends one key press once the command is waiting for it. Keys that
        arrive before it reads are discarded, so the key is sent again until
        the command answers with output or by ending."""
        while True:
            os.write(self.master, key)
            until = time.monotonic() + 0.3
            while time.monotonic() < until:
                if len(self.output) > self.seen or self.ended:
                    return
                self._read(0.05)

    def send(self, data):
        """Sends `data` once, whether or not the command reads it."""
        os.write(self.master, data)

    def local_modes(self):
        """The terminal's local modes now (termios.ECHO, ICANON, ...)."""
        return termios.tcgetattr(self.master)[3]

    def wait_until(self, condition, what):
        """Waits until `condition()` holds; `what` says, if the deadline
        comes first, what did not happen."""
        while not condition():
            if time.monotonic() > self.deadline:
                self._fail(what)
            time.sleep(0.01)

    def finish(self):
        """Reads to the end; returns the exit code and the whole output. The
        processor time the command used is then in processor_time."""
        while self._read(0.1):
            pass
        # The exit is waited for with the processor time it reports, which
        # subprocess does not give; the command has at least a second.
        until = max(self.deadline, time.monotonic() + 1)
        while True:
            pid, status, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > until:
                self._fail("the command did not end")
            time.sleep(0.01)
        self.process.returncode = os.waitstatus_to_exitcode(status)
        self.processor_time = usage.ru_utime + usage.ru_stime
        return self.process.returncode, self.output

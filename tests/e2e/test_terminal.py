"""The terminal the prompts leave behind: from the first prompt to the end
of the run the command keeps keys from the echo, and every way out gives
the echo back; and the time between prompts, which the command sleeps."""

import os
import signal
import subprocess
import sys
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only, sjis)

NO_PTY = "a terminal's echo and a pseudo-terminal's bytes are POSIX; " \
    "test_windows_console.py reads the Windows console's rows"
INQUIRY_PROMPT = b"(Yes,/Not/All/Quit):"

if os.name == "posix":
    import select
    import termios


class TerminalTest(E2ETestCase):

    @posix_only("a terminal's echo is a POSIX setting")
    def test_interrupt_at_the_prompt_restores_the_echo(self):
        self.write("a.txt", euc("漢字\n"))
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        process = subprocess.Popen([CONFIG.exe, "/i", "a.txt"], cwd=self.dir,
                                   stdin=slave, stdout=slave, stderr=slave,
                                   env=command_environment(),
                                   start_new_session=True)
        os.close(slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        output = b""
        deadline = time.monotonic() + 20
        while b"(Yes,/Not/All/Quit):" not in output:
            self.assertLess(time.monotonic(), deadline, output)
            if select.select([master], [], [], 0.1)[0]:
                output += os.read(master, 4096)
        # The prompt is written just before the key is awaited.
        while termios.tcgetattr(master)[3] & termios.ECHO:
            self.assertLess(time.monotonic(), deadline, "echo stayed on")
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        self.assertEqual(process.wait(timeout=20), -signal.SIGINT)
        lflag = termios.tcgetattr(master)[3]
        self.assertTrue(lflag & termios.ECHO and lflag & termios.ICANON)
        self.assertEqual(self.read("a.txt"), euc("漢字\n"))


# Runs the command (argv[1:]) as a shell with job control runs it: the
# terminal on standard input is the session's, and the command gets a
# process group of its own, the terminal's foreground one, below this
# process in the same session, so that a stop signal stops it. Exits with
# the command's exit code.
JOB_SHELL = r"""
import fcntl, os, signal, sys, termios
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpgrp())
    for number in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status) % 256)
"""


class QuietKeysTest(E2ETestCase):
    """The terminal in its usual mode, lines and echo, as a shell leaves
    it."""

    def start(self, args, as_a_job=False, stdout=None):
        """Starts the command on a new terminal; `as_a_job` as a job of a
        shell with job control (JOB_SHELL, whose process is returned);
        with `stdout`, its standard output goes there."""
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        command = [CONFIG.exe] + args
        if as_a_job:
            command = [sys.executable, "-c", JOB_SHELL] + command
        process = subprocess.Popen(command, cwd=self.dir,
                                   stdin=slave,
                                   stdout=slave if stdout is None else stdout,
                                   stderr=slave, env=command_environment(),
                                   start_new_session=True)
        os.close(slave)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        self.master = master
        self.output = b""
        self.deadline = time.monotonic() + 30
        return process

    def read_until(self, data, count=1):
        """Reads until `data` was written `count` times in all."""
        while self.output.count(data) < count:
            self.assertLess(time.monotonic(), self.deadline, self.output)
            if select.select([self.master], [], [], 0.05)[0]:
                self.output += os.read(self.master, 4096)

    def answer(self, key, count):
        """Answers the `count`-th prompt once it is there: a key that comes
        before the command reads is discarded, so it is sent again until
        output follows the prompt."""
        self.read_until(INQUIRY_PROMPT, count)
        seen = len(self.output)
        while len(self.output) == seen:
            self.assertLess(time.monotonic(), self.deadline, self.output)
            os.write(self.master, key)
            until = time.monotonic() + 0.3
            while len(self.output) == seen and time.monotonic() < until:
                if select.select([self.master], [], [], 0.05)[0]:
                    self.output += os.read(self.master, 4096)

    def finish(self, process):
        """Reads to the end; the exit code and the processor time used."""
        while True:
            self.assertLess(time.monotonic(), self.deadline, self.output)
            if select.select([self.master], [], [], 0.05)[0]:
                try:
                    data = os.read(self.master, 4096)
                except OSError:  # EIO: the command has closed the terminal
                    data = b""
                if not data:
                    break
                self.output += data
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        return process.returncode, usage.ru_utime + usage.ru_stime

    def wait_for_state(self, pid, stopped):
        """Waits until process `pid` is stopped, or runs (or sleeps)."""
        while True:
            self.assertLess(time.monotonic(), self.deadline, "never stopped"
                            if stopped else "never went on")
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            if (state == "T") == stopped:
                return
            time.sleep(0.01)

    def assert_echo_restored(self):
        lflag = termios.tcgetattr(self.master)[3]
        self.assertTrue(lflag & termios.ECHO and lflag & termios.ICANON)

    @posix_only(NO_PTY)
    def test_prompts_wait_without_using_the_processor(self):
        names = ["f%d.txt" % i for i in range(1, 5)]
        for name in names:
            self.write(name, euc("待つ\n"))
        process = self.start(["/i"] + names)
        # Each prompt comes half a second after the key before it.
        for count in range(1, len(names) + 1):
            self.answer(b"y", count)
        code, cpu = self.finish(process)
        self.assertEqual(code, 0)
        self.assertLess(cpu, 0.1, "seconds of processor time for 2 s of "
                        "prompt spacing")
        for name in names:
            self.assertEqual(self.read(name), sjis("待つ\n"))

    @posix_only(NO_PTY)
    def test_key_typed_before_a_prompt_is_not_shown(self):
        # After the first answer the command converts a.txt, shows b.txt
        # and waits half a second before the next prompt; an "n" typed then
        # is discarded, and it must not be on the screen either. A machine
        # too busy to type it within 0.4 s tries again.
        for _ in range(5):
            for name in ("a.txt", "b.txt"):
                self.write(name, euc("先打ち\n"))
            process = self.start(["/i", "a.txt", "b.txt"])
            self.answer(b"y", 1)
            self.read_until(b"b.txt")
            seen = time.monotonic()
            os.write(self.master, b"n")
            if time.monotonic() - seen < 0.4:
                break
            process.kill()
            process.wait()
        self.answer(b"y", 2)
        self.assertEqual(self.finish(process)[0], 0)
        self.assertEqual(self.output, b"a.txt" + INQUIRY_PROMPT + b"1\r\n"
                         + b"b.txt" + INQUIRY_PROMPT + b"1\r\n")
        self.assertEqual(self.read("b.txt"), sjis("先打ち\n"))
        self.assert_echo_restored()

    @posix_only(NO_PTY)
    def test_a_closed_pipe_ends_the_run_with_the_echo_back(self):
        # As "morvelin /i *.txt | head -1": the prompts are on the terminal,
        # the names and results go to a pipe whose reader goes once it has
        # the first name. The name of the second file cannot be written:
        # the run ends after that file, quietly, with the echo back.
        for name in ("a.txt", "b.txt"):
            self.write(name, euc("管\n"))
        reader, writer = os.pipe()
        process = self.start(["/i", "a.txt", "b.txt"], stdout=writer)
        os.close(writer)
        self.assertEqual(os.read(reader, 5), b"a.txt")
        os.close(reader)
        self.answer(b"y", 1)
        self.read_until(INQUIRY_PROMPT, 2)
        # Nothing follows the last answer on the terminal: the key is sent
        # again until the command has gone, in case it came too early.
        while process.poll() is None:
            self.assertLess(time.monotonic(), self.deadline, self.output)
            os.write(self.master, b"y")
            try:
                process.wait(timeout=0.3)
            except subprocess.TimeoutExpired:
                pass
        self.assertEqual(process.returncode, 1)
        self.assertEqual(self.output, INQUIRY_PROMPT * 2)
        self.assert_echo_restored()
        for name in ("a.txt", "b.txt"):
            self.assertEqual(self.read(name), sjis("管\n"))

    @posix_only(NO_PTY)
    def test_a_stop_gives_the_echo_back_until_the_command_goes_on(self):
        # Ctrl-Z at the second prompt stops the command with the terminal
        # as it found it; continued, the command takes the terminal again,
        # one key at a time without echo, and the key answers the prompt.
        for name in ("a.txt", "b.txt"):
            self.write(name, euc("止める\n"))
        job = self.start(["/i", "a.txt", "b.txt"], as_a_job=True)
        self.answer(b"y", 1)
        self.read_until(INQUIRY_PROMPT, 2)
        with open("/proc/%d/task/%d/children" % (job.pid, job.pid)) as f:
            command = int(f.read().split()[0])
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            self.assertLess(time.monotonic(), self.deadline, "no key awaited")
            time.sleep(0.01)
        os.write(self.master, b"\x1a")
        self.wait_for_state(command, stopped=True)
        self.assert_echo_restored()
        os.kill(command, signal.SIGCONT)
        self.wait_for_state(command, stopped=False)
        while termios.tcgetattr(self.master)[3] & (termios.ECHO |
                                                   termios.ICANON):
            self.assertLess(time.monotonic(), self.deadline,
                            "the terminal not taken again")
            time.sleep(0.01)
        self.answer(b"y", 2)
        self.assertEqual(self.finish(job)[0], 0)
        self.assert_echo_restored()
        for name in ("a.txt", "b.txt"):
            self.assertEqual(self.read(name), sjis("止める\n"))

    @posix_only(NO_PTY)
    def test_echo_comes_back_on_every_way_out(self):
        # Quit at a prompt; a signal whose default ends the process, while
        # no key is awaited, between two prompts; the end of the run after
        # a failed file.
        for way in ("quit", "SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT",
                    "SIGUSR1", "SIGUSR2", "SIGALRM", "end"):
            with self.subTest(way):
                for name in ("a.txt", "b.txt"):
                    self.write(name, euc("戻す\n"))
                args = ["/i", "/c", "a.txt", "gone.txt", "b.txt"]
                process = self.start(args)
                if way == "quit":
                    self.answer(b"q", 1)
                elif way == "end":
                    self.answer(b"y", 1)
                    self.answer(b"y", 2)
                else:
                    self.answer(b"y", 1)
                    self.read_until(b"b.txt")
                    self.assertFalse(termios.tcgetattr(self.master)[3]
                                     & termios.ECHO, "echo on between prompts")
                    process.send_signal(getattr(signal, way))
                    self.assertEqual(process.wait(timeout=20),
                                     -getattr(signal, way))
                    self.assert_echo_restored()
                    continue
                self.assertEqual(self.finish(process)[0],
                                 0 if way == "quit" else 2)
                self.assert_echo_restored()

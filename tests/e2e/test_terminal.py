"""The terminal the prompts leave behind: from the first prompt to the end
of the run the command keeps keys from the echo, and every way out gives
the echo back; and the time between prompts, which the command sleeps."""

import os
import signal
import sys
import time

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis
from pty_run import PtyRun

NO_PTY = "a terminal's echo and a pseudo-terminal's bytes are POSIX; " \
    "test_windows_console.py reads the Windows console's rows"
INQUIRY_PROMPT = b"(Yes,/Not/All/Quit):"

if os.name == "posix":
    import termios


def echo_and_lines(run):
    """True when the terminal of `run` echoes keys and reads lines."""
    lflag = run.local_modes()
    return bool(lflag & termios.ECHO and lflag & termios.ICANON)


class TerminalTest(E2ETestCase):

    @posix_only("a terminal's echo is a POSIX setting")
    def test_interrupt_at_the_prompt_restores_the_echo(self):
        self.write("a.txt", euc("漢字\n"))
        run = PtyRun(self, ["/i", "a.txt"], raw=False, timeout=20)
        run.expect(INQUIRY_PROMPT)
        # The prompt is written just before the key is awaited.
        run.wait_until(lambda: not run.local_modes() & termios.ECHO,
                       "echo stayed on")
        run.process.send_signal(signal.SIGINT)
        self.assertEqual(run.process.wait(timeout=20), -signal.SIGINT)
        self.assertTrue(echo_and_lines(run))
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
        shell with job control (JOB_SHELL, which is then the run's
        process); with `stdout`, its standard output goes there."""
        launcher = [sys.executable, "-c", JOB_SHELL] if as_a_job else []
        return PtyRun(self, args, stdout=stdout, raw=False,
                      launcher=launcher)

    def answer(self, run, key):
        """Answers the next prompt once it is there."""
        run.expect(INQUIRY_PROMPT)
        run.press(key)

    def wait_for_state(self, run, pid, stopped):
        """Waits until process `pid` is stopped, or runs (or sleeps)."""
        def state_is_stopped():
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            return state == "T"
        run.wait_until(lambda: state_is_stopped() == stopped,
                       "never stopped" if stopped else "never went on")

    def assert_echo_restored(self, run):
        self.assertTrue(echo_and_lines(run))

    @posix_only(NO_PTY)
    def test_prompts_wait_without_using_the_processor(self):
        names = ["f%d.txt" % i for i in range(1, 5)]
        for name in names:
            self.write(name, euc("待つ\n"))
        run = self.start(["/i"] + names)
        # Each prompt comes half a second after the key before it.
        for _ in names:
            self.answer(run, b"y")
        code, _ = run.finish()
        self.assertEqual(code, 0)
        self.assertLess(run.processor_time, 0.1, "seconds of processor time "
                        "for 2 s of prompt spacing")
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
            run = self.start(["/i", "a.txt", "b.txt"])
            self.answer(run, b"y")
            run.expect(b"b.txt")
            seen = time.monotonic()
            run.send(b"n")
            if time.monotonic() - seen < 0.4:
                break
            run.kill()
        self.answer(run, b"y")
        code, output = run.finish()
        self.assertEqual(code, 0)
        self.assertEqual(output, b"a.txt" + INQUIRY_PROMPT + b"1\r\n"
                         + b"b.txt" + INQUIRY_PROMPT + b"1\r\n")
        self.assertEqual(self.read("b.txt"), sjis("先打ち\n"))
        self.assert_echo_restored(run)

    @posix_only(NO_PTY)
    def test_a_closed_pipe_ends_the_run_with_the_echo_back(self):
        # As "morvelin /i *.txt | head -1": the prompts are on the terminal,
        # the names and results go to a pipe whose reader goes once it has
        # the first name. The name of the second file cannot be written:
        # the run ends after that file, quietly, with the echo back.
        for name in ("a.txt", "b.txt"):
            self.write(name, euc("管\n"))
        reader, writer = os.pipe()
        run = self.start(["/i", "a.txt", "b.txt"], stdout=writer)
        os.close(writer)
        self.assertEqual(os.read(reader, 5), b"a.txt")
        os.close(reader)
        self.answer(run, b"y")
        # Nothing follows the last answer on the terminal: the key is sent
        # again until the command has gone, in case it came too early.
        self.answer(run, b"y")
        self.assertEqual(run.finish(), (1, INQUIRY_PROMPT * 2))
        self.assert_echo_restored(run)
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
        self.answer(job, b"y")
        job.expect(INQUIRY_PROMPT)
        with open("/proc/%d/task/%d/children" % (job.process.pid,
                                                 job.process.pid)) as f:
            command = int(f.read().split()[0])
        job.wait_until(lambda: not job.local_modes() & termios.ICANON,
                       "no key awaited")
        job.send(b"\x1a")
        self.wait_for_state(job, command, stopped=True)
        self.assert_echo_restored(job)
        os.kill(command, signal.SIGCONT)
        self.wait_for_state(job, command, stopped=False)
        job.wait_until(lambda: not job.local_modes() & (termios.ECHO |
                                                        termios.ICANON),
                       "the terminal not taken again")
        job.press(b"y")
        self.assertEqual(job.finish()[0], 0)
        self.assert_echo_restored(job)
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
                run = self.start(args)
                if way == "quit":
                    self.answer(run, b"q")
                elif way == "end":
                    self.answer(run, b"y")
                    self.answer(run, b"y")
                else:
                    self.answer(run, b"y")
                    run.expect(b"b.txt")
                    self.assertFalse(run.local_modes() & termios.ECHO,
                                     "echo on between prompts")
                    run.process.send_signal(getattr(signal, way))
                    self.assertEqual(run.process.wait(timeout=20),
                                     -getattr(signal, way))
                    self.assert_echo_restored(run)
                    continue
                self.assertEqual(run.finish()[0], 0 if way == "quit" else 2)
                self.assert_echo_restored(run)

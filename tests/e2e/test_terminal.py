"""The terminal the prompts leave behind: from the first prompt to the end
of the run the command keeps keys from the echo, and every way out gives
the echo back; and the time between prompts, which the command sleeps."""

import os
import signal
import subprocess
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only, sjis)

NO_PTY = "a terminal's echo is a POSIX setting; wine has no console on a " \
    "pseudo-terminal"
INQUIRY_PROMPT = b"(Yes,/Not/All/Quit):"

if os.name == "posix":
    import select
    import termios


class TerminalTest(E2ETestCase):

    @posix_only("a terminal's echo is a POSIX setting; wine has no console "
                "on a pseudo-terminal")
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


class QuietKeysTest(E2ETestCase):
    """The terminal in its usual mode, lines and echo, as a shell leaves
    it."""

    def start(self, args):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        process = subprocess.Popen([CONFIG.exe] + args, cwd=self.dir,
                                   stdin=slave, stdout=slave, stderr=slave,
                                   env=command_environment(),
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

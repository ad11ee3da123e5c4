"""The terminal a prompt leaves behind: the command turns echo off while it
waits for a key, and a signal that ends it then gives the echo back."""

import os
import signal
import subprocess
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only)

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

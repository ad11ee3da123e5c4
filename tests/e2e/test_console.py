"""The console dialogue: the result list paged by /p, and the question /i
asks before each file.

The prompts need a console. On POSIX the command runs on a pseudo-terminal
whose window the test sizes. Under wine a pseudo-terminal shows the console
as wine draws it, not the bytes the command wrote, so the Windows build is
shown the same cases on its own console by test_windows_console.py. What
happens when standard input is no terminal is shown for both builds.
"""

import time

from morvelin_e2e import E2ETestCase, euc, posix_only, sjis
from pty_run import PtyRun

NO_PTY = ("a pseudo-terminal shows wine's drawing of the console; "
          "test_windows_console.py reads the Windows console's rows")

PAGE_PROMPT = b"(Continue,/All/Quit)"
# A prompt as it stays in the output after its key: erased by CR, as many
# spaces as it has bytes, CR.
SHOWN_PAGE_PROMPT = PAGE_PROMPT + b"\r" + b" " * len(PAGE_PROMPT) + b"\r"
INQUIRY_PROMPT = b"(Yes,/Not/All/Quit):"

# Kana input mode: the Q, A and N keys give half-width TA, CHI and MI, which
# a UTF-8 terminal sends as three bytes each.
KANA_Q = "ﾀ".encode("utf-8")
KANA_A = "ﾁ".encode("utf-8")
KANA_N = "ﾐ".encode("utf-8")


class PagerTest(E2ETestCase):
    FILES = 75

    def setUp(self):
        super().setUp()
        self.names = ["f%02d.txt" % i for i in range(1, self.FILES + 1)]
        for name in self.names:
            self.write(name, euc("漢字\n"))
        self.lines = [name.encode() + b":1\n" for name in self.names]

    def joined(self, first, last):
        """Result lines `first` to `last`, counted from 1."""
        return b"".join(self.lines[first - 1:last])

    @posix_only(NO_PTY)
    def test_prompts_after_the_23rd_line_then_after_every_24(self):
        # The window's 25 rows hold 24 lines and the prompt; the line the
        # run counts before the first result makes the first page shorter.
        run = PtyRun(self, ["/p"] + self.names, rows=25)
        # Enter, space and a key without a character (an arrow) go on.
        for key in (b"\r", b" ", b"\x1b[A"):
            run.expect(PAGE_PROMPT)
            run.press(key)
        code, output = run.finish()
        self.assertEqual(code, 0)
        self.assertEqual(output, self.joined(1, 23) + SHOWN_PAGE_PROMPT
                         + self.joined(24, 47) + SHOWN_PAGE_PROMPT
                         + self.joined(48, 71) + SHOWN_PAGE_PROMPT
                         + self.joined(72, 75))

    @posix_only(NO_PTY)
    def test_quit_and_all_at_the_prompt(self):
        # Quit ends the run with exit code 1: nothing follows the erased
        # prompt and later files are not touched. All prints the rest
        # without another prompt.
        quit = (1, self.joined(1, 23) + SHOWN_PAGE_PROMPT, False)
        all_ = (0, self.joined(1, 23) + SHOWN_PAGE_PROMPT + self.joined(24, 75),
                True)
        cases = [(b"q", quit), (b"Q", quit), (b"\x1b", quit), (KANA_Q, quit),
                 (b"a", all_), (KANA_A, all_)]
        for key, (code, output, rest_converted) in cases:
            with self.subTest(key=key):
                self.setUp_files_again()
                run = PtyRun(self, ["/p"] + self.names, rows=25)
                run.expect(PAGE_PROMPT)
                run.press(key)
                self.assertEqual(run.finish(), (code, output))
                self.assertEqual(self.read("f23.txt"), sjis("漢字\n"))
                self.assertEqual(self.read("f24.txt"),
                                 sjis("漢字\n") if rest_converted
                                 else euc("漢字\n"))

    def setUp_files_again(self):
        for name in self.names:
            self.write(name, euc("漢字\n"))

    @posix_only(NO_PTY)
    def test_no_prompt_without_p_or_with_output_redirected(self):
        run = PtyRun(self, self.names, rows=25)
        self.assertEqual(run.finish(), (0, self.joined(1, 75)))

        self.setUp_files_again()
        with open(self.path("out.log"), "wb") as log:
            # Standard input and standard error stay on the terminal.
            run = PtyRun(self, ["/p"] + self.names, rows=25, stdout=log)
            self.assertEqual(run.finish(), (0, b""))
        self.assertEqual(self.read("out.log"), self.joined(1, 75))

    def test_output_to_a_file_is_never_paged(self):
        # A prompt would read the end of the input and quit with exit code 1.
        self.assertEqual(self.run_command(["/p"] + self.names, stdin=b""),
                         (0, self.joined(1, 75), b""))

    @posix_only(NO_PTY)
    def test_window_of_two_rows_never_prompts(self):
        run = PtyRun(self, ["/p"] + self.names[:5], rows=2)
        self.assertEqual(run.finish(), (0, self.joined(1, 5)))


class InquiryTest(E2ETestCase):

    @posix_only(NO_PTY)
    def test_answers_on_the_terminal(self):
        # (key, what follows the prompt, exit code, converted)
        cases = [
            (b"y", b"1\n", 0, True),
            (b"\r", b"1\n", 0, True),
            (b"n", b"\n", 0, False),
            (KANA_N, b"\n", 0, False),
            # All: this file's result comes in the full form.
            (b"A", b"\na.txt:1\n", 0, True),
            (KANA_A, b"\na.txt:1\n", 0, True),
            (b"q", b"\n", 0, False),
            (b"\x1b", b"\n", 0, False),
            (KANA_Q, b"\n", 0, False),
        ]
        for key, after, code, converted in cases:
            with self.subTest(key=key):
                self.write("a.txt", euc("問い\n"))
                run = PtyRun(self, ["/i", "a.txt"])
                run.expect(INQUIRY_PROMPT)
                run.press(key)
                self.assertEqual(run.finish(),
                                 (code, b"a.txt" + INQUIRY_PROMPT + after))
                self.assertEqual(self.read("a.txt"),
                                 sjis("問い\n") if converted else euc("問い\n"))

    @posix_only(NO_PTY)
    def test_all_converts_the_rest_without_asking(self):
        for name in ("a.txt", "b.txt", "c.txt"):
            self.write(name, euc("全部\n"))
        run = PtyRun(self, ["/i", "a.txt", "b.txt", "c.txt"])
        run.expect(INQUIRY_PROMPT)
        run.press(b"a")
        self.assertEqual(run.finish(), (0, b"a.txt" + INQUIRY_PROMPT
                                        + b"\na.txt:1\nb.txt:1\nc.txt:1\n"))
        for name in ("a.txt", "b.txt", "c.txt"):
            self.assertEqual(self.read(name), sjis("全部\n"))

    @posix_only(NO_PTY)
    def test_each_file_gets_its_own_question(self):
        for name in ("a.txt", "b.txt", "c.txt"):
            self.write(name, euc("個別\n"))
        run = PtyRun(self, ["/i", "a.txt", "b.txt", "c.txt"])
        for key in (b"y", b"n", b"y"):
            run.expect(INQUIRY_PROMPT)
            run.press(key)
        self.assertEqual(run.finish(), (0, b"a.txt" + INQUIRY_PROMPT + b"1\n"
                                        + b"b.txt" + INQUIRY_PROMPT + b"\n"
                                        + b"c.txt" + INQUIRY_PROMPT + b"1\n"))
        self.assertEqual(self.read("b.txt"), euc("個別\n"))
        self.assertEqual(self.read("c.txt"), sjis("個別\n"))

    @posix_only(NO_PTY)
    def test_keys_typed_before_the_prompt_are_discarded(self):
        # The name is shown half a second before the prompt; a Quit typed
        # in that time is not the answer. A machine too busy to type it
        # within 0.4 s tries again.
        for _ in range(5):
            self.write("a.txt", euc("先打ち\n"))
            run = PtyRun(self, ["/i", "a.txt"])
            run.expect(b"a.txt")
            seen = time.monotonic()
            run.send(b"q")
            if time.monotonic() - seen < 0.4:
                break
            run.kill()
        self.assertEqual(run.expect(INQUIRY_PROMPT), b"")
        run.press(b"y")
        self.assertEqual(run.finish(), (0, b"a.txt" + INQUIRY_PROMPT + b"1\n"))
        self.assertEqual(self.read("a.txt"), sjis("先打ち\n"))

    @posix_only(NO_PTY)
    def test_quit_after_a_failed_file_exits_with_0(self):
        self.write("a.txt", euc("残す\n"))
        run = PtyRun(self, ["/c", "/i", "gone.txt", "a.txt"])
        run.expect(INQUIRY_PROMPT)
        run.press(b"q")
        # The failure is reported in the full form before any question.
        self.assertEqual(run.finish(),
                         (0, b"gone.txt:" + sjis("存在せず") + b"\n"
                          + b"a.txt   " + INQUIRY_PROMPT + b"\n"))
        self.assertEqual(self.read("a.txt"), euc("残す\n"))

    def test_end_of_input_that_is_no_terminal_answers_quit(self):
        self.write("a.txt", euc("無人\n"))
        self.write("b.txt", euc("無人\n"))
        result = self.run_command(["/c", "/i", "gone.txt", "a.txt", "b.txt"],
                                  stdin=b"")
        self.assertEqual(result, (0, b"gone.txt:" + sjis("存在せず") + b"\n"
                                  + b"a.txt   ", INQUIRY_PROMPT + b"\n"))
        self.assertEqual(self.read("a.txt"), euc("無人\n"))
        self.assertEqual(self.read("b.txt"), euc("無人\n"))

    def test_input_that_is_no_terminal_answers_a_key_a_byte(self):
        # Every byte is one key on both systems: 0x1A is no end of the
        # input, and CR LF are two keys (both Yes).
        # (input, what follows the prompts, the files converted)
        cases = [
            (b"ynq", b"a.txt1\nb.txt\nc.txt", "a"),
            (b"\x1ayn", b"a.txt1\nb.txt1\nc.txt\n", "ab"),
            (b"\r\nq", b"a.txt1\nb.txt1\nc.txt", "ab"),
        ]
        names = ("a.txt", "b.txt", "c.txt")
        for keys, out, converted in cases:
            with self.subTest(keys=keys):
                for name in names:
                    self.write(name, euc("入力\n"))
                result = self.run_command(["/i"] + list(names), stdin=keys)
                # Quit ends the prompt's line on standard error.
                quit = b"\n" if keys.endswith(b"q") else b""
                self.assertEqual(result, (0, out, INQUIRY_PROMPT * 3 + quit))
                for name in names:
                    self.assertEqual(self.read(name), sjis("入力\n")
                                     if name[0] in converted else
                                     euc("入力\n"), name)

"""The console dialogue of the Windows build as a user sees it: the rows of
the console window, read back as the characters they hold, at each prompt
and at the end.

console_driver.exe (beside the command) starts the command on its own
console, sizes the window, presses keys as key events and reads the screen;
under wine it runs inside a pseudo-terminal with a Japanese locale, which
gives the console code page 932. The cases follow the POSIX terminal tests
of test_console.py.
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          sjis, windows_only)
from test_config import CopiedCommandTestCase

if os.name == "posix":
    import fcntl
    import struct
    import termios

CONSOLE = "the console is the Windows one; test_console.py shows the POSIX " \
          "terminal"

PAGE_PROMPT = b"(Continue,/All/Quit)"
INQUIRY_PROMPT = b"(Yes,/Not/All/Quit):"
# The character bytes of the Q, A and N keys in kana input mode.
KANA_Q, KANA_A, KANA_N = b"\xc0", b"\xc1", b"\xd0"
# Enter, space and a key that gives no character (a function key).
CONTINUE_KEYS = (b"\r", b" ", b"\x00", b"c")

# Virtual keys and control key states of the key records a keyboard sends.
VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_LWIN = (
    0x0D, 0x10, 0x11, 0x12, 0x14, 0x5B)
SHIFT_PRESSED, LEFT_CTRL_PRESSED, CAPSLOCK_ON = 0x10, 0x08, 0x80


def shifted(letter):
    """The records of a capital typed with Shift: Shift goes down (a key
    down of its own, without a character), the letter down and up, Shift
    up."""
    key = ord(letter)
    return [(1, VK_SHIFT, 0, SHIFT_PRESSED), (1, key, key, SHIFT_PRESSED),
            (0, key, key, SHIFT_PRESSED), (0, VK_SHIFT, 0, 0)]


# Keys that are no answer: Ctrl, Alt, Caps Lock and the Windows key alone,
# each down and up, and the release alone of the Enter that started the
# command.
NO_ANSWER = [(1, VK_CONTROL, 0, LEFT_CTRL_PRESSED), (0, VK_CONTROL, 0, 0),
             (1, VK_MENU, 0, 0), (0, VK_MENU, 0, 0),
             (1, VK_CAPITAL, 0, CAPSLOCK_ON), (0, VK_CAPITAL, 0, CAPSLOCK_ON),
             (1, VK_LWIN, 0, 0), (0, VK_LWIN, 0, 0),
             (0, VK_RETURN, 0x0D, 0)]


def windows_path(path):
    """A Linux path as wine names it on drive Z:."""
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def window(history, rows):
    """The window of `rows` rows after the rows of `history` were shown,
    the cursor on the last: the last rows, or all of them and blank rows
    below."""
    shown = list(history[-rows:])
    return shown + [b""] * (rows - len(shown))


class ScreenRun:
    """One run of `command` (the built command, unless given) with `args`
    on a console of `rows` rows. The steps are collected, then finish()
    runs them all through the driver and returns the exit code and the
    screens: one for each expect(), and the last one after the command
    ended. The rows are code page 932 bytes, or with `unicode` str."""

    def __init__(self, test, args, rows=25, command=None, stdout=None,
                 unicode=False, code_page=None):
        self.test = test
        self.unicode = unicode
        exe = windows_path(command or CONFIG.exe)
        line = '"%s" %s' % (exe, " ".join(args))
        self.steps = [b"rows %d" % rows]
        if code_page:
            self.steps.append(b"codepage %d" % code_page)
        if stdout:
            self.steps.append(b"stdout " + windows_path(stdout).encode())
        self.steps.append(b"run " + line.encode("utf-8"))

    def expect(self, text):
        """Waits until the cursor stands behind `text` (code page 932
        bytes, or a str); records the screen."""
        if isinstance(text, bytes):
            text = text.decode("cp932")
        self.steps.append(b"expect " + text.encode("utf-8").hex().encode())

    def press(self, key):
        """Presses `key` (one character byte) once the command takes it."""
        self.steps.append(b"key " + key.hex().encode())

    def send(self, records):
        """Sends key records (down, virtual key, character, control key
        state) at once, while the command waits for a key."""
        self.steps.append(b"events " + b" ".join(
            b"%x:%x:%x:%x" % record for record in records))

    def type_ahead(self, key):
        """Presses `key` at once, whether the command waits for it or not."""
        self.steps.append(b"type " + key.hex().encode())

    def finish(self, timeout=120):
        work = tempfile.mkdtemp(prefix="morvelin-driver-")
        self.test.addCleanup(shutil.rmtree, work)
        script = os.path.join(work, "script")
        result = os.path.join(work, "result")
        with open(script, "wb") as f:
            f.write(b"".join(step + b"\n" for step in self.steps))
        self._drive(script, result, timeout)
        if not os.path.exists(result):
            self.test.fail("the console driver wrote nothing")
        with open(result, "rb") as f:
            lines = f.read().split(b"\n")
        screens = []
        code = None
        notes = []
        at = 0
        while at < len(lines):
            word, _, rest = lines[at].partition(b" ")
            at += 1
            if word == b"screen":
                rows = [row.decode("utf-8") for row in lines[at:at + int(rest)]]
                screens.append(rows if self.unicode else
                               [row.encode("cp932") for row in rows])
                at += int(rest)
            elif word == b"exit":
                code = int(rest)
            elif lines[at - 1]:
                notes.append(lines[at - 1])  # a timeout, a failed start
        if code is None:
            self.test.fail("%r; screens: %r" % (notes, screens))
        return code, screens

    def _drive(self, script, result, timeout):
        # Wine gives a program on a terminal a console; the terminal only
        # has to be read, so that the console's writes to it never block.
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", 25, 80, 0, 0))
        env = command_environment({"LANG": "ja_JP.UTF-8"})
        driver = os.path.join(os.path.dirname(CONFIG.exe),
                              "console_driver.exe")
        try:
            process = subprocess.Popen(
                [CONFIG.wine, driver, windows_path(script),
                 windows_path(result)], cwd=self.test.dir, stdin=slave,
                stdout=slave, stderr=slave, env=env, start_new_session=True)
        finally:
            os.close(slave)
        deadline = time.monotonic() + timeout
        try:
            while process.poll() is None:
                if time.monotonic() > deadline:
                    self.test.fail("the console driver did not end")
                if select.select([master], [], [], 0.1)[0]:
                    try:
                        os.read(master, 65536)
                    except OSError:  # EIO: nobody writes to it any more
                        time.sleep(0.1)
        finally:
            os.close(master)
            if process.poll() is None:
                # The command runs in the driver's session: both go.
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()


class PagerScreenTest(E2ETestCase):
    FILES = 75

    def setUp(self):
        super().setUp()
        self.names = ["f%02d.txt" % i for i in range(1, self.FILES + 1)]
        self.write_files()
        self.lines = [name.encode() + b":1" for name in self.names]

    def write_files(self):
        for name in self.names:
            self.write(name, euc("漢字\n"))

    @windows_only(CONSOLE)
    def test_pages_fill_the_window(self):
        # A window of h rows prompts after h - 2 results (the run counts a
        # line before the first), then after every h - 1: each later page
        # and its prompt fill the window.
        cases = [(25, [23, 47, 71]), (10, [8, 17, 26]), (50, [48])]
        for rows, prompts in cases:
            with self.subTest(rows=rows):
                self.write_files()
                count = prompts[-1] + 4
                run = ScreenRun(self, ["/p"] + self.names[:count], rows)
                for key in CONTINUE_KEYS[:len(prompts)]:
                    run.expect(PAGE_PROMPT)
                    run.press(key)
                code, screens = run.finish()
                self.assertEqual(code, 0)
                expected = [window(self.lines[:n] + [PAGE_PROMPT], rows)
                            for n in prompts]
                # Each prompt is erased; the next line takes its row.
                expected.append(window(self.lines[:count] + [b""], rows))
                self.assertEqual(screens, expected)
                self.assertEqual(self.read(self.names[count - 1]),
                                 sjis("漢字\n"))

    @windows_only(CONSOLE)
    def test_quit_and_all_at_the_prompt(self):
        # Quit ends the run with exit code 1 after the erased prompt; All
        # prints the rest without another prompt. Key records as a keyboard
        # sends them: Shift+A is All and Shift+Q Quit, not the Continue of
        # Shift alone; modifiers alone and a release are no key, and the
        # real key that follows answers.
        names = self.names[:20]
        first_page = window(self.lines[:8] + [PAGE_PROMPT], 10)
        quit = (1, window(self.lines[:8] + [b""], 10), False)
        all_ = (0, window(self.lines[:20] + [b""], 10), True)
        cases = [([], b"q", quit), ([], b"Q", quit), ([], b"\x1b", quit),
                 ([], KANA_Q, quit), ([], b"a", all_), ([], b"A", all_),
                 ([], KANA_A, all_), (shifted("A"), None, all_),
                 (shifted("Q"), None, quit), (NO_ANSWER, b"q", quit),
                 (NO_ANSWER, b"a", all_)]
        for records, key, (code, last, rest_converted) in cases:
            with self.subTest(key=key, records=records[:2]):
                self.write_files()
                run = ScreenRun(self, ["/p"] + names, rows=10)
                run.expect(PAGE_PROMPT)
                if records:
                    run.send(records)
                if key:
                    run.press(key)
                self.assertEqual(run.finish(), (code, [first_page, last]))
                self.assertEqual(self.read("f08.txt"), sjis("漢字\n"))
                self.assertEqual(self.read("f09.txt"),
                                 sjis("漢字\n") if rest_converted
                                 else euc("漢字\n"))

    @windows_only(CONSOLE)
    def test_no_prompt_with_output_redirected(self):
        # Standard input and standard error stay on the console.
        run = ScreenRun(self, ["/p"] + self.names, stdout=self.path("out.log"))
        self.assertEqual(run.finish(), (0, [window([], 25)]))
        self.assertEqual(self.read("out.log"),
                         b"".join(line + b"\r\n" for line in self.lines))

    @windows_only(CONSOLE)
    def test_no_prompt_without_p_or_in_a_window_of_two_rows(self):
        for args, rows in ((self.names[:12], 10), (["/p"] + self.names[:5], 2)):
            with self.subTest(args=args[0], rows=rows):
                self.write_files()
                count = len(args) - (args[0] == "/p")
                run = ScreenRun(self, args, rows)
                self.assertEqual(run.finish(),
                                 (0, [window(self.lines[:count] + [b""],
                                             rows)]))


class InquiryScreenTest(E2ETestCase):

    @windows_only(CONSOLE)
    def test_answers(self):
        asked = b"a.txt" + INQUIRY_PROMPT
        # (key records sent first, the key pressed, the rows below the
        # question, converted)
        cases = [
            ([], b"y", [asked + b"1"], True),
            ([], b"\r", [asked + b"1"], True),
            ([], b"\x00", [asked + b"1"], True),
            ([], b"n", [asked], False),
            ([], KANA_N, [asked], False),
            # All: this file's result comes in the full form.
            ([], b"A", [asked, b"a.txt:1"], True),
            ([], KANA_A, [asked, b"a.txt:1"], True),
            ([], b"q", [asked], False),
            ([], b"\x1b", [asked], False),
            ([], KANA_Q, [asked], False),
            # Key records as a keyboard sends them: a capital typed with
            # Shift answers as the letter does; Ctrl, Alt, Caps Lock and the
            # Windows key alone, and a release alone, answer nothing, and
            # the real key that follows does.
            (shifted("N"), None, [asked], False),
            (shifted("A"), None, [asked, b"a.txt:1"], True),
            (shifted("Q"), None, [asked], False),
            (NO_ANSWER, b"n", [asked], False),
            (NO_ANSWER, b"y", [asked + b"1"], True),
        ]
        for records, key, rows, converted in cases:
            with self.subTest(key=key, records=records[:2]):
                self.write("a.txt", euc("問い\n"))
                run = ScreenRun(self, ["/i", "a.txt"], rows=5)
                run.expect(INQUIRY_PROMPT)
                if records:
                    run.send(records)
                if key:
                    run.press(key)
                self.assertEqual(run.finish(),
                                 (0, [window([asked], 5),
                                      window(rows + [b""], 5)]))
                self.assertEqual(self.read("a.txt"),
                                 sjis("問い\n") if converted else euc("問い\n"))

    @windows_only(CONSOLE)
    def test_each_file_gets_its_own_question_until_all(self):
        for name in ("a.txt", "b.txt", "c.txt", "d.txt"):
            self.write(name, euc("個別\n"))
        run = ScreenRun(self, ["/i", "a.txt", "b.txt", "c.txt", "d.txt"],
                        rows=8)
        for key in (b"y", b"n", b"a"):
            run.expect(INQUIRY_PROMPT)
            run.press(key)
        answered = [b"a.txt" + INQUIRY_PROMPT + b"1", b"b.txt" + INQUIRY_PROMPT]
        self.assertEqual(run.finish(), (0, [
            window([b"a.txt" + INQUIRY_PROMPT], 8),
            window(answered, 8),
            window(answered + [b"c.txt" + INQUIRY_PROMPT], 8),
            # All: no more questions, and full result lines.
            window(answered + [b"c.txt" + INQUIRY_PROMPT, b"c.txt:1",
                               b"d.txt:1", b""], 8)]))
        self.assertEqual(self.read("b.txt"), euc("個別\n"))
        self.assertEqual(self.read("d.txt"), sjis("個別\n"))

    @windows_only(CONSOLE)
    def test_keys_typed_before_the_prompt_are_discarded(self):
        # The name is shown half a second before the prompt; a Quit typed
        # in that time is not the answer.
        self.write("a.txt", euc("先打ち\n"))
        run = ScreenRun(self, ["/i", "a.txt"], rows=5)
        run.expect(b"a.txt")
        run.type_ahead(b"q")
        run.expect(INQUIRY_PROMPT)
        run.press(b"y")
        self.assertEqual(run.finish(), (0, [
            window([b"a.txt"], 5),
            window([b"a.txt" + INQUIRY_PROMPT], 5),
            window([b"a.txt" + INQUIRY_PROMPT + b"1", b""], 5)]))
        self.assertEqual(self.read("a.txt"), sjis("先打ち\n"))

    @windows_only(CONSOLE)
    def test_quit_after_a_failed_file_exits_with_0(self):
        self.write("a.txt", euc("残す\n"))
        run = ScreenRun(self, ["/c", "/i", "gone.txt", "a.txt"], rows=5)
        run.expect(INQUIRY_PROMPT)
        run.press(b"q")
        # The failure is shown in the full form before any question.
        asked = [b"gone.txt:" + sjis("存在せず"), b"a.txt   " + INQUIRY_PROMPT]
        self.assertEqual(run.finish(), (0, [window(asked, 5),
                                            window(asked + [b""], 5)]))
        self.assertEqual(self.read("a.txt"), euc("残す\n"))


class TextScreenTest(CopiedCommandTestCase):
    """The command's own Japanese texts as they stand on the screen."""

    @windows_only(CONSOLE)
    def test_result_lines(self):
        self.write("a.txt", euc("漢字\n"))
        self.write("b.txt", b"\x01\n")
        run = ScreenRun(self, ["/c", "a.txt", "b.txt", "gone.txt"], rows=5)
        self.assertEqual(run.finish(), (2, [window([
            b"a.txt   :1",
            b"b.txt   :" + sjis("第1行バイナリ検出"),
            b"gone.txt:" + sjis("存在せず"),
            b""], 5)]))

    @windows_only(CONSOLE)
    def test_texts_on_a_utf8_console(self):
        # With the console's code page set to 65001 (chcp 65001) the texts
        # read right: the console takes them as UTF-16.
        self.write("漢字.txt", euc("漢字\n"))
        self.write("b.txt", b"\x01\n")
        run = ScreenRun(self, ["/c", "/i", "漢字.txt", "b.txt", "gone.txt"],
                        rows=6, code_page=65001)
        run.expect(INQUIRY_PROMPT)
        run.press(b"a")
        asked = sjis("漢字.txt") + INQUIRY_PROMPT
        self.assertEqual(run.finish(), (2, [window([asked], 6), window([
            asked, sjis("漢字.txt:1"), sjis("b.txt   :第1行バイナリ検出"),
            sjis("gone.txt:存在せず"), b""], 6)]))

    @windows_only(CONSOLE)
    def test_names_of_any_character(self):
        # The console shows the names as they are, code page 932 or not,
        # padded by the columns they take: 鷗 and 한 two, ¥ one.
        for name in ("森鷗外.txt", "한.txt", "a¥b.txt"):
            self.write(name, euc("漢字\n"))
        run = ScreenRun(self, ["森鷗外.txt", "한.txt", "a¥b.txt"], rows=5,
                        unicode=True)
        self.assertEqual(run.finish(), (0, [[
            "森鷗外.txt:1", "한.txt    :1", "a¥b.txt   :1", "", ""]]))

    @windows_only(CONSOLE)
    def test_fatal_message(self):
        # The message follows a blank row; the bell only sounds.
        self.install()
        self.write("morvelin.cfg", b"/f\n\x01\n")
        self.write("a.txt", euc("変換\n"))
        run = ScreenRun(self, ["a.txt"], rows=5,
                        command=self.path(self.copy))
        code, screens = run.finish()
        message = (sjis("処理停止:設定ファイル\"") +
                   self.config_path().encode() +
                   sjis("\"が異常です。2行目にバイナリ・データを検出しました。"))
        self.assertEqual(code, 1)
        self.assertEqual(screens[0][0], b"")
        # A message wider than the window goes on in the next row.
        self.assertEqual(b"".join(screens[0][1:]), message)
        self.assertEqual(self.read("a.txt"), euc("変換\n"))


# The first line of each help page after the first, and whether a blank
# line comes before it on the same page.
HELP_PAGE_STARTS = [(sjis("/u  ;[OFF]"), True), (sjis("/i  ;[ON ]"), True),
                    (sjis("【解説】"), True), (sjis("【注意】"), True),
                    (sjis("・バイナリ検出モード"), False),
                    (sjis("【設定ファイル】"), True), (sjis("【使用例】"), True)]


class HelpScreenTest(CopiedCommandTestCase):

    def help_lines(self):
        """The help's lines as the copy prints them to a file, and where
        each of its pages ends."""
        code, out, _ = self.run_copy(["/?"])
        self.assertEqual(code, 1)
        lines = out.split(b"\n")
        self.assertEqual(lines.pop(), b"")
        ends = []
        for start, after_blank in HELP_PAGE_STARTS:
            at = next(i for i, line in enumerate(lines)
                      if line.startswith(start))
            ends.append(at - 1 if after_blank else at)
        return lines, ends

    @windows_only(CONSOLE)
    def test_pages_on_a_utf8_console_and_shift_a(self):
        # The help reads right on a console of code page 65001, and Shift+A
        # at its prompt shows all the rest.
        self.install()
        lines, ends = self.help_lines()
        run = ScreenRun(self, ["/?"], command=self.path(self.copy),
                        code_page=65001)
        run.expect(PAGE_PROMPT)
        run.send(shifted("A"))
        self.assertEqual(run.finish(), (1, [
            window(lines[:ends[0]] + [PAGE_PROMPT], 25),
            window(lines + [b""], 25)]))

    @windows_only(CONSOLE)
    def test_pages_and_their_keys(self):
        self.install()
        lines, ends = self.help_lines()
        end = [window(lines + [b""], 25)]
        # (keys at the prompts, the pages shown before a prompt, the last
        # screen)
        cases = [((b"\r", b" ", b"c", b"\x00", b"\r", b"\r", b"\r"), ends, end),
                 ((b"a",), ends[:1], end),
                 ((b"\r", b"q"), ends[:2],
                  [window(lines[:ends[1]] + [b""], 25)])]
        for keys, pages, last in cases:
            with self.subTest(keys=keys):
                run = ScreenRun(self, ["/?"], command=self.path(self.copy))
                for key in keys:
                    run.expect(PAGE_PROMPT)
                    run.press(key)
                self.assertEqual(run.finish(), (1, [
                    window(lines[:n] + [PAGE_PROMPT], 25) for n in pages]
                    + last))

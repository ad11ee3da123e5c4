"""Wildcard arguments: expanded by the command itself, sorted with capitals
taken as small letters, group by group in the order of the arguments.

Every file here is plain ASCII, so it needs no change; /v=a lists every
file argument the command received, in order, with its result."""

import os
import resource
import subprocess

from morvelin_e2e import (E2ETestCase, euc, on_wine, posix_only, sjis,
                          unsanitized_only, windows_only)

# 表 is 0x95 0x5C in code page 932. On POSIX names are the bytes the
# command sees; under wine the names and arguments are Unicode, which wine
# hands to the command in code page 932.
HYO = "表"


def name(text):
    """A file name or argument as the platform takes it."""
    return text if on_wine() else sjis(text)


def lines(*entries):
    """The expected /v=a output: each name padded to the widest, ': 0'."""
    width = max(len(sjis(e)) for e, _ in entries)
    return b"".join(sjis(e).ljust(width) + b":" + sjis(r) + b"\n"
                    for e, r in entries)


class WildcardTest(E2ETestCase):

    def touch(self, *names):
        for n in names:
            if isinstance(n, bytes):
                with open(os.path.join(os.fsencode(self.dir), n), "wb") as f:
                    f.write(b"plain\n")
            else:
                self.write(n, b"plain\n")

    def test_names_sort_with_capitals_as_small_letters(self):
        self.touch("b.TXT", "A.txt", "c.txt", "_x.txt")
        result = self.run_command(["/v=a", "*"])
        self.assertEqual(result, (0, lines(("_x.txt", "0"), ("A.txt", "0"),
                                           ("b.TXT", "0"), ("c.txt", "0")),
                                  b""))

    def test_groups_keep_the_order_of_their_patterns(self):
        self.touch("a2", "b2", "a1", "b1", "a.txt", "a.txt.bak")
        result = self.run_command(["/v=a", "b*", "a?", "a.*"])
        self.assertEqual(result.stdout, lines(
            ("b1", "0"), ("b2", "0"), ("a1", "0"), ("a2", "0"),
            ("a.txt", "0"), ("a.txt.bak", "0")))

    def test_directory_part_stays_in_front(self):
        self.touch("sub/n.txt", "sub/m.txt", name(HYO + "1.txt"),
                   name(HYO + "2.txt"))
        result = self.run_command(["/v=a", "sub/*.txt", name(HYO + "*.txt")])
        self.assertEqual(result, (0, lines(
            ("sub/m.txt", "0"), ("sub/n.txt", "0"),
            (HYO + "1.txt", "0"), (HYO + "2.txt", "0")), b""))

    def test_patterns_that_stay_as_written(self):
        self.touch("a.txt")
        self.mkdir("empty")
        # No match; ':' not after a drive letter; a text that begins with a
        # double quote (an escaped one); a wildcard in a directory.
        result = self.run_command(
            ["/v=a", "/c", "*.zzz", "ab:*.txt", '"*.txt', "a*/b.txt"])
        self.assertEqual(result, (2, lines(
            ("*.zzz", "存在せず"), ("ab:*.txt", "存在せず"),
            ('"*.txt', "存在せず"), ("a*/b.txt", "存在せず")), b""))

    @posix_only("only POSIX names may hold '*'")
    def test_directory_named_with_a_wildcard_is_not_looked_into(self):
        # "a*/b.txt" names the file in the directory literally named "a*"
        # as it stands: that file, never the b.txt beside it. A pattern in
        # that directory finds nothing: it is not looked into.
        self.write("a*/b.txt", euc("中\n"))
        self.write("b.txt", euc("外\n"))
        result = self.run_command(["/c", "a*/b.txt", "a*/b*"])
        self.assertEqual(result, (2, lines(("a*/b.txt", "1"),
                                           ("a*/b*", "存在せず")), b""))
        self.assertEqual(self.read("b.txt"), euc("外\n"))
        self.assertEqual(self.read("a*/b.txt"), sjis("中\n"))

    def test_dot_pattern_matching_only_dot_entries_stays(self):
        # "empty/.*" stays. On Windows it resolves to "empty/." (seven
        # bytes), a directory, passed over; expanded it would have given
        # "empty/.." too, and the column would be eight wide. A POSIX name
        # is never resolved as a pattern: no file has that name.
        self.mkdir("empty")
        self.touch("a", ".hidden")
        result = self.run_command(["/v=a", "/c", "empty/.*", "a"])
        if on_wine():
            self.assertEqual(result, (0, b"a" + b" " * 6 + b":0\n", b""))
        else:
            self.assertEqual(result, (2, lines(("empty/.*", "存在せず"),
                                               ("a", "0")), b""))
        result = self.run_command(["/v=a", ".*"])
        self.assertEqual(result, (0, b".hidden:0\n", b""))

    @posix_only("on Windows every argument that begins with '/' is a switch")
    def test_quoted_absolute_pattern_is_expanded(self):
        # The shell left these alone (quoted, or from a program): each is
        # every match, sorted, as its relative form would be; one without
        # a match is a name that is not found, never one file it matches.
        for name in ("g/b.csv", "g/a.csv", "g/c.txt"):
            self.write(name, euc("絶対\n"))
        pattern = os.path.join(self.dir, "g", "*.csv")
        single = os.path.join(self.dir, "g", "?.csv")
        missing = os.path.join(self.dir, "g", "*.zz")
        a, b = (os.path.join(self.dir, "g", n) for n in ("a.csv", "b.csv"))
        result = self.run_command(["/c", pattern, missing])
        self.assertEqual(result, (2, lines((a, "1"), (b, "1"),
                                           (missing, "存在せず")), b""))
        self.assertEqual(self.read("g/c.txt"), euc("絶対\n"))
        for name in ("g/a.csv", "g/b.csv"):
            self.write(name, euc("絶対\n"))
        result = self.run_command(["/v=a", single])
        self.assertEqual(result, (0, lines((a, "1"), (b, "1")), b""))

    def test_slash_arguments_are_never_expanded(self):
        # Expanded, "/*" would name the entries of the root directory.
        self.touch("a.txt")
        result = self.run_command(["/v=a", "/*", "a.txt"])
        self.assertEqual(result, (0, b"a.txt:0\n", b""))
        result = self.run_command(["/?*"])
        self.assertEqual(result.returncode, 1)
        self.assertNotEqual(result.stdout, b"")

    @windows_only("names compare without case; '\\' and a drive are "
                  "directory parts")
    def test_windows_case_and_directory_parts(self):
        self.touch("b.TXT", "A.txt", "sub/n.txt")
        # The test directory lies on drive Z:, the whole Unix tree.
        result = self.run_command(["/v=a", "*.txt", "sub\\*.TXT", "Z:b*"])
        self.assertEqual(result.stdout, lines(
            ("A.txt", "0"), ("b.TXT", "0"), ("sub\\n.txt", "0"),
            ("Z:b.TXT", "0")))

    @posix_only("names are case-sensitive; '\\' is a byte of a name")
    def test_posix_case_and_backslash_in_names(self):
        self.touch("b.TXT", "A.txt", "a.txt", "p\\q.txt")
        result = self.run_command(["/v=a", "*.txt", "p\\*"])
        self.assertEqual(result.stdout, lines(
            ("A.txt", "0"), ("a.txt", "0"), ("p\\q.txt", "0"),
            ("p\\q.txt", "0")))

    @posix_only("the memory limit is set with setrlimit")
    @unsanitized_only("AddressSanitizer reserves more address space than "
                      "any limit that lets the command run out")
    def test_exhausted_memory_is_runtime_error_r6008(self):
        # Many long names, expanded under a limit of the address space that
        # lets the command start but not hold every name. The limit is
        # found by halving: above it the run succeeds, or it holds the
        # names and then runs out for the conversion's buffers; below it
        # the command cannot even be loaded.
        self.mkdir("d")
        for i in range(3000):
            self.mkdir("d/%s%04d" % ("n" * 200, i))
        low, high = 1 << 20, 256 << 20
        seen = []
        while high - low > 16 << 10:
            limit = (low + high) // 2

            def cap():
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

            done = subprocess.run([self.exe(), "/v=", "d/*"], cwd=self.dir,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, preexec_fn=cap,
                                  env={"LC_ALL": "C"})
            seen.append((limit, done.returncode))
            if done.returncode == 255:
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr, b"\r\nruntime error R6008\r\n"
                                 b"- not enough space for arguments\r\n")
                return
            no_memory = (done.returncode == 1 and
                         done.stderr == sjis("\n\a処理停止:メモリー不足\n"))
            if done.returncode == 0 or no_memory:
                high = limit
            else:
                low = limit
        self.fail("no limit gave R6008: %s" % seen)

    def exe(self):
        from morvelin_e2e import CONFIG
        return CONFIG.exe

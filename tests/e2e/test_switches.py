"""Switches on real files: where they stand among the names, which one wins,
going on after a failure, and which results the report shows."""

import os

from morvelin_e2e import E2ETestCase, euc, sjis

OLD_TIME_NS = 981_173_106_000_000_000


class SwitchesTest(E2ETestCase):

    def test_switch_after_the_last_file_applies_to_every_file(self):
        self.write("a.txt", euc("保護一\n"), mode=0o444)
        self.write("b.txt", euc("保護二\n"), mode=0o444)
        self.assertEqual(self.run_command(["a.txt", "b.txt", "/o"]),
                         (0, b"a.txt:1\nb.txt:1\n", b""))
        self.assertEqual(self.read("a.txt"), sjis("保護一\n"))
        self.assertEqual(self.read("b.txt"), sjis("保護二\n"))

    def test_last_setting_wins_wherever_it_stands(self):
        # (arguments around the file, file time kept)
        cases = [
            (["/t"], [], False),
            (["/t"], ["/t-"], True),
            (["/t-"], ["/T"], False),
            # One argument, several switches: the last one counts.
            (["/t/o/t-"], [], True),
        ]
        for before, after, kept in cases:
            with self.subTest(before + after):
                self.write("a.txt", euc("時刻\n"))
                os.utime(self.path("a.txt"), ns=(OLD_TIME_NS, OLD_TIME_NS))
                result = self.run_command(before + ["a.txt"] + after)
                self.assertEqual(result, (0, b"a.txt:1\n", b""))
                mtime = os.stat(self.path("a.txt")).st_mtime_ns
                self.assertEqual(mtime == OLD_TIME_NS, kept)

    def test_c_goes_on_after_a_failure(self):
        # (switches, lines reported, later file converted)
        cases = [
            (["/c"], b"gone.txt:" + sjis("存在せず") + b"\na.txt   :1\n", True),
            (["/C"], b"gone.txt:" + sjis("存在せず") + b"\na.txt   :1\n", True),
            (["/c", "/c-"], b"gone.txt:" + sjis("存在せず") + b"\n", False),
            ([], b"gone.txt:" + sjis("存在せず") + b"\n", False),
        ]
        for switches, output, converted in cases:
            with self.subTest(switches):
                self.write("a.txt", euc("続行\n"))
                result = self.run_command(switches + ["gone.txt", "a.txt"])
                # A failed file gives exit code 2 either way.
                self.assertEqual(result, (2, output, b""))
                self.assertEqual(self.read("a.txt"),
                                 sjis("続行\n") if converted else euc("続行\n"))

    def test_l_sets_the_longest_line_taken(self):
        # (switches, the longest line taken): a line of that many bytes
        # converts, one byte more is refused with the size it needs.
        cases = [
            (["/l30000", "/l0"], 204800),
            (["/l5-0M"], 5242880),
            (["/l10.0009765631K"], 10241),
            (["/l1.4095M"], 1477967),
        ]
        for switches, longest in cases:
            with self.subTest(switches):
                self.write("at.txt", euc("字") + b"x" * (longest - 2) + b"\n")
                self.write("over.txt", euc("字") + b"x" * (longest - 1)
                           + b"\n")
                result = self.run_command(switches
                                          + ["at.txt", "over.txt", "/c"])
                self.assertEqual(result, (2, b"at.txt  :1\nover.txt:"
                                          + sjis("要/l%d" % (longest + 1))
                                          + b"\n", b""))

    def test_v_selects_the_results_shown(self):
        converted = b"conv.txt:1\n"
        unchanged = b"same.txt:0\n"
        missing = b"gone.txt:" + sjis("存在せず") + b"\n"
        # (report switches, lines shown)
        cases = [
            ([], converted + missing),
            (["/v"], converted + missing),
            (["/v=a"], converted + unchanged + missing),
            (["/V=A"], converted + unchanged + missing),
            (["/v="], b""),
            (["/v-a"], b""),
            (["/v=c"], converted),
            (["/v=a-u"], converted + missing),
            (["/v+u"], converted + unchanged + missing),
            (["/v+u=c"], converted),
            (["/vc"], missing),
            (["/ve"], converted),
            # Report switches combine with earlier ones.
            (["/v=u", "/v+e"], unchanged + missing),
            (["/v=", "/v"], converted + missing),
            (["/c/v=u"], unchanged),
        ]
        for switches, output in cases:
            with self.subTest(switches):
                self.write("conv.txt", euc("変換\n"))
                self.write("same.txt", b"plain\n")
                result = self.run_command(
                    ["/c"] + switches + ["conv.txt", "same.txt", "gone.txt"])
                # What is shown never changes the exit code.
                self.assertEqual(result, (2, output, b""))
                self.assertEqual(self.read("conv.txt"), sjis("変換\n"))
                self.assertEqual(self.read("same.txt"), b"plain\n")

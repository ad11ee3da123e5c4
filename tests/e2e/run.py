#!/usr/bin/env python3
"""Runs the end-to-end tests (test_*.py beside this file) against one build.

    run.py --exe build/debug/morvelin
    run.py --exe build/windows/morvelin.exe --wine wine
    run.py --exe build/asan/morvelin --sanitized
    run.py --exe build/debug/morvelin --shard 3/8

With --shard K/N only every Nth test from the Kth on runs (in the order
of their names), so that N runs side by side share the tests out.

With --wine the command is a Windows executable run under wine; one wine
prefix, in the executable's build folder, serves the whole run.
"""

import argparse
import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import morvelin_e2e  # noqa: E402


def prepare_wine_prefix(wine, exe):
    """Returns the wine prefix of this run, ready for use: the caller's
    WINEPREFIX when one is set, else one in the executable's build folder.
    A new prefix takes wine some seconds to build, so it is built once here
    rather than by the first test."""
    prefix = os.environ.get("WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(exe)), "wineprefix")
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        subprocess.run([wine, "wineboot", "--init"], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
    # One wine server for the whole run, rather than one started (and
    # waited for) by each test. It quits by itself once the run is over.
    server = shutil.which("wineserver") or os.path.join(
        os.path.dirname(shutil.which(wine) or wine), "wineserver")
    if os.path.exists(server):
        subprocess.run([server, "-p30"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return prefix


def flatten(suite):
    """The tests of `suite`, its nested suites taken apart; a module that
    failed to load is a test of its own that reports it."""
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from flatten(test)
        else:
            yield test


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, help="the command to test")
    parser.add_argument("--wine", help="run the command under this wine")
    parser.add_argument("--sanitized", action="store_true",
                        help="the command is built with the sanitizers")
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only run tests whose name matches (fnmatch)")
    parser.add_argument("--shard", metavar="K/N",
                        help="run only the Kth of N shares of the tests")
    parser.add_argument("-v", "--verbose", action="store_true")
    args = parser.parse_args()
    shard = None
    if args.shard:
        try:
            shard = tuple(int(n) for n in args.shard.split("/"))
            if len(shard) != 2 or not 0 <= shard[0] < shard[1]:
                raise ValueError
        except ValueError:
            parser.error("--shard takes K/N with 0 <= K < N: " + args.shard)

    if not os.path.isfile(args.exe):
        parser.error("no such executable: " + args.exe)
    prefix = prepare_wine_prefix(args.wine, args.exe) if args.wine else None
    morvelin_e2e.configure(args.exe, args.wine, prefix, args.sanitized)

    loader = unittest.TestLoader()
    if args.patterns:
        loader.testNamePatterns = [
            p if any(c in p for c in "*?[") else "*" + p + "*"
            for p in args.patterns]
    suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    if shard:
        tests = sorted(flatten(suite), key=lambda test: test.id())
        suite = unittest.TestSuite(tests[shard[0]::shard[1]])
    result = unittest.TextTestRunner(verbosity=2 if args.verbose else 1).run(
        suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

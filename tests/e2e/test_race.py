"""Another process racing the replacement: many conversions, each with a
rename of another file over the name, or an append to it, at a moment
drawn at random around the end of the conversion, when the command last
looks at the name and the converted file takes its place. What the other
process did must never be lost in that moment: it stays under the name,
and the command reports the file as in use.

An append is lost in that moment when its write ended while the name
still held the file it wrote to (the name, looked at right after the
write, is that file) and it is not in the file afterwards. An append whose
descriptor was opened before the replacement and written after it goes to
the old file, which is removed: that is what the command cannot see, and
it is counted apart. A rename over the name is never lost: before the
replacement it is found, after it it wins.

    python3 tests/e2e/test_race.py EXE [RUNS]

prints the counts for each folder and kind of race (RUNS conversions each,
500 by default).
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          posix_only)

TEXT = euc("競合する変換の行、番号%06d\n" % 0) * 20000
OTHER = b"another program's text\n"
# The latest moment drawn, after the temporary file got the file's mode
# (it is made 0600): its times, the last look at the name and the
# replacement follow.
LATEST_NS = 400_000


def race_once(exe, folder, kind, delay_ns):
    """One conversion of a file in `folder` with a race of `kind`
    ("rename" or "append") `delay_ns` after the temporary file got the
    file's mode. Returns "missed" (the command was done before the race
    began), "found" (the command left the file to the other process),
    "after" (the other process changed the converted file), "lost" (in the
    moment) or "lost later" (through a descriptor held across the
    replacement)."""
    path = os.path.join(folder, "race.txt")
    temp = os.path.join(folder, "morvelin0.$$$")
    other = os.path.join(folder, "new.txt")
    with open(path, "wb") as f:
        f.write(TEXT)
    os.chmod(path, 0o644)
    if kind == "rename":
        with open(other, "wb") as f:
            f.write(OTHER)
    marker = b"appended %d\n" % random.getrandbits(48)
    process = subprocess.Popen([exe, path], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               env=command_environment())
    try:
        while True:
            try:
                if os.stat(temp).st_mode & 0o777 == 0o644:
                    break
            except FileNotFoundError:
                if process.poll() is not None:
                    return "missed"
        until = time.perf_counter_ns() + delay_ns
        while time.perf_counter_ns() < until:
            pass
        written_before = True
        if kind == "rename":
            os.rename(other, path)
        else:
            fd = os.open(path, os.O_WRONLY | os.O_APPEND)
            try:
                os.write(fd, marker)
                written_to = os.fstat(fd).st_ino
            finally:
                os.close(fd)
            written_before = os.stat(path).st_ino == written_to
    finally:
        process.wait(timeout=60)
    with open(path, "rb") as f:
        final = f.read()
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    kept = final == OTHER if kind == "rename" else marker in final
    if kept:
        return "found" if process.returncode == 2 else "after"
    return "lost" if written_before else "lost later"


def race(exe, folder, kind, runs):
    """The outcomes of `runs` races of `kind` in `folder`, counted."""
    counts = {"missed": 0, "found": 0, "after": 0, "lost": 0,
              "lost later": 0}
    for _ in range(runs):
        counts[race_once(exe, folder, kind,
                         random.randrange(LATEST_NS))] += 1
    return counts


def file_system(folder):
    """The type of the file system that holds `folder`, as stat names it."""
    done = subprocess.run(["stat", "-f", "-c", "%T", folder],
                          stdout=subprocess.PIPE, text=True)
    return done.stdout.strip() or "unknown"


def folders(base):
    """A folder in `base` and, where it is another file system, one in
    /dev/shm; each with its file system's type."""
    found = [(base, file_system(base))]
    if os.path.isdir("/dev/shm") and \
            os.stat("/dev/shm").st_dev != os.stat(base).st_dev:
        found.append((tempfile.mkdtemp(prefix="morvelin-race-",
                                       dir="/dev/shm"), "tmpfs"))
    return found


class RaceTest(E2ETestCase):

    @posix_only("another POSIX process may rename over or write to a file "
                "the command has open")
    def test_nothing_is_lost_in_the_moment_before_the_replacement(self):
        runs = 50
        results = []
        for folder, system in folders(self.dir):
            if folder != self.dir:
                self.addCleanup(shutil.rmtree, folder)
            for kind in ("rename", "append"):
                counts = race(CONFIG.exe, folder, kind, runs)
                results.append((system, kind, counts))
        summary = "; ".join("%s %s: %s" % r for r in results)
        for system, kind, counts in results:
            self.assertEqual(counts["lost"], 0, summary)
            # Most races must have met a conversion, or nothing was shown.
            self.assertGreater(runs - counts["missed"], runs // 2, summary)


if __name__ == "__main__":
    exe = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    from morvelin_e2e import configure
    configure(exe)
    base = tempfile.mkdtemp(prefix="morvelin-race-")
    try:
        for folder, system in folders(base):
            for kind in ("rename", "append"):
                print("%-10s %-6s %s" % (system, kind,
                                         race(exe, folder, kind, runs)))
                sys.stdout.flush()
            if folder != base:
                shutil.rmtree(folder)
    finally:
        shutil.rmtree(base)

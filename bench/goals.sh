#!/bin/bash
# Measures the speed goals on real text nobody here wrote: the EUC-JP CSV
# dictionaries of Debian's mecab-ipadic, three times over (93.5 MB). Every
# command runs on a freshly created copy (rm, then cp: a cp over an existing
# file starts its write-back and skews the next command), the commands take
# turns, and each figure is the median of the per-round ratios. Prints one
# line per goal: the figure, the goal, and whether it is met.
#
#   bench/goals.sh               ROUNDS rounds (default 7)
#   BASELINE_REF=2b75d1c         the build whose time "today's" means: the
#                                command before its speed work
#   BENCH_LARGE_MB=1000          size of the linearity file (0: skip)
#   BENCH_DIR=/var/tmp           where the files lie (default: /dev/shm)
set -eu
. "$(dirname "$0")/../scripts/common.sh"

# The corpus and the comparison commands come from Debian packages, which
# only the benchmark needs.
need=()
[ -d /usr/share/mecab/dic/ipadic ] || need+=(mecab-ipadic)
command -v nkf >/dev/null || need+=(nkf)
[ -x /usr/bin/time ] || need+=(time)
command -v iconv >/dev/null || need+=(libc-bin)
if [ ${#need[@]} -gt 0 ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >/dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

configure_and_build release "${RELEASE_OPTIONS[@]}" >/dev/null
command="$BUILD/release/morvelin"

# Today's command, built from BASELINE_REF (the last commit before the work
# on speed), for the goal that is a ratio to it.
ref=${BASELINE_REF:-2b75d1c}
baseline_src="$BUILD/baseline-src"
rm -rf "$baseline_src" && mkdir -p "$baseline_src"
git -C "$REPO" archive "$ref" | tar -x -C "$baseline_src"
cmake -S "$baseline_src" -B "$BUILD/baseline" -G Ninja -DMORVELIN_TESTS=OFF \
  "${RELEASE_OPTIONS[@]}" >/dev/null
cmake --build "$BUILD/baseline" -j "$JOBS" --target morvelin >/dev/null
baseline="$BUILD/baseline/morvelin"

bench_workdir goals
dic=/usr/share/mecab/dic/ipadic
cat "$dic"/*.csv "$dic"/*.csv "$dic"/*.csv > corpus.txt

ROUNDS=${ROUNDS:-7} LARGE_MB=${BENCH_LARGE_MB:-1000} \
  python3 - "$command" "$baseline" "$ref" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

command, baseline, ref = sys.argv[1:4]
rounds = int(os.environ["ROUNDS"])
large_mb = int(os.environ["LARGE_MB"])
env = dict(os.environ, LC_ALL="C")
corpus = "corpus.txt"
size = os.path.getsize(corpus)


last_user_time = 0.0  # the user CPU time of the last run timed


def timed(argv, cwd=None):
    """Seconds for one run; a string runs in the shell."""
    global last_user_time
    user = resource.getrusage(resource.RUSAGE_CHILDREN).ru_utime
    start = time.perf_counter()
    subprocess.run(argv, shell=isinstance(argv, str), cwd=cwd, env=env,
                   check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    last_user_time = resource.getrusage(resource.RUSAGE_CHILDREN).ru_utime - user
    return seconds


def fresh(src, dst):
    """A newly created copy: removed first, then copied."""
    if os.path.isdir(dst):
        shutil.rmtree(dst)
    elif os.path.exists(dst):
        os.remove(dst)
    if os.path.isdir(src):
        shutil.copytree(src, dst)
    else:
        subprocess.run(["cp", src, dst], check=True)
    subprocess.run(["sync"], check=False)


def run_file(kind, src):
    """Seconds for one command on a fresh copy of src."""
    if kind in ("morvelin", "report"):
        fresh(src, "work.txt")
        return timed([command, "work.txt"] + (["/r"] if kind == "report"
                                              else []))
    fresh(src, "in.txt")
    if os.path.exists("out.txt"):
        os.remove("out.txt")
    if kind == "cat":
        return timed("cat in.txt > out.txt")
    if kind == "read":
        return timed("cat in.txt > /dev/null")
    return timed("iconv -f EUC-JP -t SHIFT_JIS in.txt > out.txt")


def median_ratios(kinds, runner, n=rounds):
    """Per-round times of each kind, taking turns; medians of the ratios of
    the first kind to each other one."""
    ratios = {k: [] for k in kinds[1:]}
    times = {k: [] for k in kinds}
    for _ in range(n):
        t = {k: runner(k) for k in kinds}
        for k in kinds:
            times[k].append(t[k])
        for k in kinds[1:]:
            ratios[k].append(t[kinds[0]] / t[k])
    return ({k: statistics.median(v) for k, v in ratios.items()},
            {k: statistics.median(v) for k, v in times.items()})


def goal(text, figure, met):
    print(f"{text:<58} {figure:<26} {'met' if met else 'NOT MET'}")


# The converted corpus must be what iconv makes of it.
fresh(corpus, "work.txt")
subprocess.run([command, "work.txt"], env=env, stdout=subprocess.DEVNULL)
expected = subprocess.run(["iconv", "-f", "EUC-JP", "-t", "SHIFT_JIS", corpus],
                          capture_output=True, check=True).stdout
if open("work.txt", "rb").read() != expected:
    sys.exit("the converted corpus differs from iconv's")
# The peak resident size of the command alone, as GNU time reports it.
fresh(corpus, "work.txt")
peak = subprocess.run(["/usr/bin/time", "-f", "%M", command, "work.txt"],
                      env=env, stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE, text=True).stderr
peak_kb = int(peak.split()[-1])

ratios, times = median_ratios(["morvelin", "cat", "iconv"],
                              lambda k: run_file(k, corpus))
print(f"corpus: {size} bytes (mecab-ipadic CSV x3), {rounds} rounds, "
      f"morvelin {times['morvelin']:.3f} s, cat {times['cat']:.3f} s, "
      f"iconv {times['iconv']:.3f} s")
goal("corpus in place: time / `cat in > out` <= 1.6",
     f"{ratios['cat']:.2f}", ratios["cat"] <= 1.6)
goal("corpus in place: time / iconv <= 0.1 (10x faster)",
     f"{ratios['iconv']:.3f}", ratios["iconv"] <= 0.1)
goal("peak memory flat (a few MB)", f"{peak_kb / 1024:.1f} MB",
     peak_kb <= 8 * 1024)

# /r reads and converts, and writes nothing: at most the time of reading
# the file plus the conversion in memory. The conversion is taken as the
# user CPU time of the real run, all of whose work outside the system's
# reads and writes it is. Per round, on fresh copies, taking turns.
bounds = []
report_times = []
for _ in range(rounds):
    t = {k: run_file(k, corpus) for k in ("report", "read", "morvelin")}
    conversion = last_user_time
    bounds.append(t["report"] / (t["read"] + conversion))
    report_times.append(t["report"])
bound = statistics.median(bounds)
goal("corpus /r: time / (`cat in > /dev/null` + conversion) <= 1",
     f"{bound:.2f} ({statistics.median(report_times):.3f} s)", bound <= 1)

# Many files: 4 KB pieces of the corpus, cut at line ends. A piece may
# begin with a kanji whose EUC bytes read as Shift JIS (leads 0xE0-0xFC);
# a first line of kana settles each as EUC, as a real file's first lines
# mostly do.
def make_files(folder, count, piece, text, first):
    os.makedirs(folder)
    pos = 0
    for i in range(count):
        end = text.find(b"\n", pos + piece)
        if end < 0:
            pos, end = 0, text.find(b"\n", piece)
        with open(os.path.join(folder, f"f{i:05d}.txt"), "wb") as f:
            f.write(first + text[pos:end + 1])
        pos = end + 1


text = open(corpus, "rb").read(8 * 1000 * 1000)
make_files("euc_master", 10000, 4000, text, b"\xa4\xa2\n")
ascii_text = b"".join(b"line %08d of plain ASCII text that needs no change\n" % i
                      for i in range(200000))
make_files("ascii_master", 10000, 4000, ascii_text, b"")
os.makedirs("empty_master")
for i in range(100000):
    open(os.path.join("empty_master", f"e{i:06d}.txt"), "wb").close()


def run_folder(argv, master):
    fresh(master, "files")
    return timed(argv, cwd="files")


nkf = shutil.which("nkf")
if nkf:
    r, t = median_ratios(
        ["morvelin", "nkf"],
        lambda k: run_folder([command, "*.txt"] if k == "morvelin" else
                             "nkf -E -s -x --overwrite *.txt", "euc_master"))
    goal("10,000 files of 4 KB EUC: time / nkf --overwrite <= 0.5",
         f"{r['nkf']:.2f} ({t['morvelin']:.2f} s)", r["nkf"] <= 0.5)
else:
    goal("10,000 files of 4 KB EUC: time / nkf --overwrite <= 0.5",
         "nkf not installed", False)

r, t = median_ratios(
    ["morvelin", "today"],
    lambda k: run_folder([command if k == "morvelin" else baseline, "*.txt"],
                         "ascii_master"))
goal(f"10,000 files needing no change: time / {ref}'s <= 0.2",
     f"{r['today']:.2f} ({t['morvelin']:.2f} s)", r["today"] <= 0.2)

empty = statistics.median(run_folder([command, "*.txt"], "empty_master")
                          for _ in range(3))
goal("100,000 empty files through a real run: < 1.5 s", f"{empty:.2f} s",
     empty < 1.5)
shutil.rmtree("files")
for folder in ("euc_master", "ascii_master", "empty_master"):
    shutil.rmtree(folder)

# Time per byte on adversarial lines and on a large file, against the
# corpus's own, all on fresh copies.
def per_byte(path):
    return statistics.median(run_file("morvelin", path)
                             for _ in range(3)) / os.path.getsize(path)


corpus_per_byte = per_byte(corpus)
# A first kanji line settles the files as EUC, as in real text.
line = b"\x8e\xb1" * 100000 + b"\n"            # 200 KB of half-width kana
with open("kana.txt", "wb") as f:
    f.write(b"\xa4\xa2\n" + line * (size // len(line)))
alternating = b"a\xa4\xa2" * 20 + b"\n"        # ASCII and kanji by turns
with open("alternating.txt", "wb") as f:
    f.write(b"\xa4\xa2\n" + alternating * (size // len(alternating)))
worst = max(per_byte("kana.txt"), per_byte("alternating.txt")) / corpus_per_byte
goal("adversarial lines: time per byte / corpus's <= 3", f"{worst:.2f}",
     worst <= 3)
for name in ("kana.txt", "alternating.txt"):
    os.remove(name)
if large_mb > 0:
    with open("large.txt", "wb") as f, open(corpus, "rb") as c:
        block = c.read()
        while f.tell() < large_mb * 1000 * 1000:
            f.write(block)
    large = per_byte("large.txt") / corpus_per_byte
    goal(f"linear: time per byte at {large_mb} MB / corpus's (about 1)",
         f"{large:.2f}", large <= 1.3)
    os.remove("large.txt")
PY

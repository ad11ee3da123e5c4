#!/bin/bash
# Measures the speed goals on real text nobody here wrote: the EUC-JP CSV
# dictionaries of Debian's mecab-ipadic, three times over (93.5 MB), and
# 10,000 files of 4 KB cut from them. Every command runs on a freshly
# created copy (rm, then cp, then sync: a cp over an existing file starts
# its write-back and skews the next command), the commands take turns, and
# each figure is the median of the per-round ratios, with their spread.
#
# The goals that concern the disk read the floor of a safe in-place rewrite
# (bench/floor.c: per file, read it, write a copy beside it with its mode
# and times, rename it over), which costs what the file system costs on any
# processor; iconv's speed differs by processor, so it is shown, not a goal.
# The 10,000 files are converted with the command pinned to the first 1, 2,
# 4 and all cores (taskset). Prints one line per goal: the figure, the goal,
# and whether it is met.
#
#   bench/goals.sh               ROUNDS rounds (default 7; the table 5)
#   TABLE_ROUNDS=9               rounds of the table of cores
#   COMPARE_REF=main             also measures the command of this commit in
#                                the table, in the same rounds
#   BASELINE_REF=2b75d1c         the build whose time "today's" means: the
#                                command before its speed work
#   BENCH_LARGE_MB=1000          size of the linearity file (0: skip)
#   BENCH_DIR=/var/tmp           where the in-memory files lie (default:
#                                /dev/shm)
#   BENCH_DISK_DIR=/var/tmp      where the files on the disk lie (default
#                                /var/tmp), for the floors
set -eu
. "$(dirname "$0")/../scripts/common.sh"

# The corpus and the comparison commands come from Debian packages, which
# only the benchmark needs.
need=()
[ -d /usr/share/mecab/dic/ipadic ] || need+=(mecab-ipadic)
[ -x /usr/bin/time ] || need+=(time)
command -v iconv >/dev/null || need+=(libc-bin)
command -v taskset >/dev/null || need+=(util-linux)
command -v cc >/dev/null || need+=(gcc)
if [ ${#need[@]} -gt 0 ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update >/dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

configure_and_build release "${RELEASE_OPTIONS[@]}" >/dev/null
command="$BUILD/release/morvelin"
floor="$BUILD/bench-floor"
cc -O2 -Wall -Wextra -Werror -o "$floor" "$REPO/bench/floor.c"

# build_ref REF NAME: builds the command of commit REF in build/NAME.
build_ref() {
  local src="$BUILD/$2-src"
  rm -rf "$src" && mkdir -p "$src"
  git -C "$REPO" archive "$1" | tar -x -C "$src"
  cmake -S "$src" -B "$BUILD/$2" -G Ninja -DMORVELIN_TESTS=OFF \
    "${RELEASE_OPTIONS[@]}" >/dev/null
  cmake --build "$BUILD/$2" -j "$JOBS" --target morvelin >/dev/null
}

# Today's command, built from BASELINE_REF (the last commit before the work
# on speed), for the goal that is a ratio to it.
ref=${BASELINE_REF:-2b75d1c}
build_ref "$ref" baseline
baseline="$BUILD/baseline/morvelin"
compare=
if [ -n "${COMPARE_REF:-}" ]; then
  build_ref "$COMPARE_REF" compare
  compare="$BUILD/compare/morvelin"
fi

bench_workdir goals
disk=$(mktemp -d "${BENCH_DISK_DIR:-/var/tmp}/morvelin-goals.XXXXXX")
trap 'rm -rf "$work" "$disk"' EXIT
echo "on the disk in $disk ($(df -T "$disk" | awk 'NR == 2 {print $2}'))"
dic=/usr/share/mecab/dic/ipadic
cat "$dic"/*.csv "$dic"/*.csv "$dic"/*.csv > corpus.txt

ROUNDS=${ROUNDS:-7} TABLE_ROUNDS=${TABLE_ROUNDS:-5} \
LARGE_MB=${BENCH_LARGE_MB:-1000} COMPARE_REF=${COMPARE_REF:-} \
  python3 - "$command" "$baseline" "$ref" "$floor" "$disk" "$compare" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

command, baseline, ref, floor, disk, compare = sys.argv[1:7]
rounds = int(os.environ["ROUNDS"])
table_rounds = int(os.environ["TABLE_ROUNDS"])
compare_ref = os.environ["COMPARE_REF"]
large_mb = int(os.environ["LARGE_MB"])
env = dict(os.environ, LC_ALL="C")
corpus = "corpus.txt"
size = os.path.getsize(corpus)


last_user_time = 0.0    # the user CPU time of the last run timed
last_system_time = 0.0  # and its system time


def timed(argv, cwd=None):
    """Seconds for one run; a string runs in the shell."""
    global last_user_time, last_system_time
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(argv, shell=isinstance(argv, str), cwd=cwd, env=env,
                   check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    last_user_time = after.ru_utime - before.ru_utime
    last_system_time = after.ru_stime - before.ru_stime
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


def run_file(kind, src, folder="."):
    """Seconds for one command on a fresh copy of src, in folder."""
    work = os.path.join(folder, "work.txt")
    if kind in ("morvelin", "report", "floor"):
        fresh(src, work)
        if kind == "floor":
            return timed([floor, work])
        return timed([command, work] + (["/r"] if kind == "report" else []))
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


def spread(values):
    """The median of values with their range, as the noise of a figure."""
    return (f"{statistics.median(values):.2f} "
            f"[{min(values):.2f}-{max(values):.2f}]")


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
print(f"{'corpus in place: time / iconv (shown, not a goal)':<58} "
      f"{ratios['iconv']:.3f}")
shutil.copy(corpus, os.path.join(disk, "corpus.txt"))
on_disk = [run_file(k, os.path.join(disk, "corpus.txt"), disk)
           for _ in range(rounds) for k in ("morvelin", "floor")]
floor_ratios = [a / b for a, b in zip(on_disk[0::2], on_disk[1::2])]
goal("corpus in place on the disk: time / floor <= 1",
     spread(floor_ratios), statistics.median(floor_ratios) <= 1)
os.remove(os.path.join(disk, "corpus.txt"))
os.remove(os.path.join(disk, "work.txt"))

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


# 10,000 files of 4 KB EUC on the disk, converted with the command pinned
# to the first 1, 2, 4 and all cores, beside the floor on as many, taking
# turns within each round; also the command of COMPARE_REF when given.
def cores_of(n):
    return ["taskset", "-c", f"0-{n - 1}"]


def run_files_on_disk(argv):
    folder = os.path.join(disk, "files")
    fresh(os.path.join(disk, "euc_master"), folder)
    return timed(argv, cwd=folder)


def check_converted(folder, masters):
    """Exits unless the files in folder are what iconv makes of masters:
    together iconv's text of all of them, and each with its own lines."""
    converted = [open(os.path.join(folder, n), "rb").read() for n in names]
    expected = subprocess.run(["iconv", "-f", "EUC-JP", "-t", "SHIFT_JIS"],
                              input=b"".join(masters), capture_output=True,
                              check=True).stdout
    if b"".join(converted) != expected or any(
            a.count(b"\n") != b.count(b"\n")
            for a, b in zip(converted, masters)):
        sys.exit("the converted files differ from iconv's")


shutil.copytree("euc_master", os.path.join(disk, "euc_master"))
names = sorted(os.listdir("euc_master"))
masters = [open(os.path.join("euc_master", n), "rb").read() for n in names]
commands = {"morvelin": command}
if compare:
    commands[compare_ref] = compare
counts = sorted({n for n in (1, 2, 4, os.cpu_count()) if n <= os.cpu_count()})
table = {(k, n): [] for k in list(commands) + ["floor"] for n in counts}
for round_index in range(table_rounds):
    for n in counts:
        for k in ["floor"] + list(commands):
            argv = cores_of(n) + ([floor] + names if k == "floor" else
                                  [commands[k], "*.txt"])
            table[(k, n)].append((run_files_on_disk(argv), last_system_time))
            if k == "morvelin" and round_index == 0:
                check_converted(os.path.join(disk, "files"), masters)

print(f"10,000 files of 4 KB EUC on the disk, {table_rounds} rounds: "
      "wall, system time, / floor [range of the rounds]")
ratio = {}
for k in commands:
    for n in counts:
        runs = table[(k, n)]
        floors = table[("floor", n)]
        per_round = [a[0] / b[0] for a, b in zip(runs, floors)]
        ratio[(k, n)] = statistics.median(per_round)
        print(f"  {k:<10} {n:>2} cores: "
              f"{statistics.median(r[0] for r in runs):.2f} s, "
              f"{statistics.median(r[1] for r in runs):.2f} s, "
              f"{spread(per_round)}   (floor "
              f"{statistics.median(f[0] for f in floors):.2f} s, "
              f"{statistics.median(f[1] for f in floors):.2f} s)")
goal("10,000 files on one core: time / floor <= 0.85",
     f"{ratio[('morvelin', 1)]:.2f}", ratio[("morvelin", 1)] <= 0.85)
many = [n for n in counts if n >= 2]
worst = max(ratio[("morvelin", n)] for n in many)
goal(f"10,000 files on 2 to {many[-1]} cores: time / floor <= 0.5",
     f"{worst:.2f} (the worst)", worst <= 0.5)
# More cores never slower: each count's time against the count before it,
# per round (the floor's own noise stays out of this one), with a tenth
# for the noise of a shared machine.
slower = max(statistics.median(
    x[0] / y[0] for x, y in zip(table[("morvelin", b)], table[("morvelin", a)]))
    for a, b in zip(counts, counts[1:]))
goal("10,000 files: more cores / fewer <= 1.1 (never slower)",
     f"{slower:.2f} (the worst step)", slower <= 1.1)
folder = os.path.join(disk, "files")
fresh(os.path.join(disk, "euc_master"), folder)
peak = subprocess.run(["/usr/bin/time", "-f", "%M", command] + names,
                      cwd=folder, env=env, stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE, text=True).stderr
files_peak_kb = int(peak.split()[-1])
goal("peak memory flat (a few MB): corpus, 10,000 files",
     f"{peak_kb / 1024:.1f} MB, {files_peak_kb / 1024:.1f} MB",
     max(peak_kb, files_peak_kb) <= 8 * 1024)
shutil.rmtree(os.path.join(disk, "euc_master"))
shutil.rmtree(folder)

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

# The walk of folders (/d): its speed against the flat run, and the memory
# and time of a walk over 1,000,000 files.
"$REPO/bench/walk.sh"

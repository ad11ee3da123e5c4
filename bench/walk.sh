#!/bin/bash
# Measures the walk of folders (/d), as bench/goals.sh calls it at its end:
#   - a tree of 10,000 files of 4 KB EUC in 1,000 folders up to depth 6,
#     converted by "'*.txt' /d" against the flat run over the same files
#     named on the command line (as find gives them), each on a fresh copy,
#     taking turns; the median of the per-round ratios, goal <= 1.1;
#   - a tree of 1,000,000 empty files in 100,000 folders walked by
#     "'*.txt' /d": its time and the command's peak resident size, which
#     is to grow by no more than about 100 bytes a name beyond the name
#     (the names' bytes are shown beside it).
#
#   bench/walk.sh                 ROUNDS rounds (default 7)
#   WALK_FILES=1000000            files of the large tree (0: skip it)
#   BENCH_DIR=/var/tmp            where the trees lie (default: /dev/shm)
set -eu
. "$(dirname "$0")/../scripts/common.sh"

configure_and_build release "${RELEASE_OPTIONS[@]}" >/dev/null
command="$BUILD/release/morvelin"
bench_workdir walk

ROUNDS=${ROUNDS:-7} WALK_FILES=${WALK_FILES:-1000000} \
python3 - "$command" <<'PY'
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

command = sys.argv[1]
rounds = int(os.environ["ROUNDS"])
large = int(os.environ["WALK_FILES"])
env = dict(os.environ, LC_ALL="C")


def goal(text, figure, met):
    print(f"{text:<58} {figure:<26} {'met' if met else 'NOT MET'}")


def make_tree(root, folders, files, data, depth=6, seed=37):
    """`folders` folders up to `depth` below `root`, and `files` files
    spread over them; returns the folders."""
    rng = random.Random(seed)
    dirs = [("", 0)]
    os.makedirs(root)
    while len(dirs) < folders:
        parent, level = rng.choice(dirs)
        if level >= depth:
            continue
        path = os.path.join(parent, f"d{len(dirs):06d}")
        os.mkdir(os.path.join(root, path))
        dirs.append((path, level + 1))
    for i in range(files):
        folder = dirs[i % len(dirs)][0]
        with open(os.path.join(root, folder, f"f{i:07d}.txt"), "wb") as f:
            f.write(data)
    return dirs


def timed(argv, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[:3]} ended with {done.returncode}")
    return elapsed


def fresh(master, copy):
    shutil.rmtree(copy, ignore_errors=True)
    subprocess.run(["cp", "-a", master, copy], check=True)
    subprocess.run(["sync"], check=True)


# 4 KB of EUC text a file: kanji and kana lines with ASCII between.
line = "漢字とかなの行 with ASCII 0123456789\n".encode("euc_jp")
piece = line * (4000 // len(line))
make_tree("master", 1000, 10000, piece)
found = subprocess.run(["find", ".", "-name", "*.txt"], cwd="master",
                       stdout=subprocess.PIPE, check=True).stdout
names = [n[2:] for n in found.decode().splitlines()]
ratios, walk_times, flat_times = [], [], []
for _ in range(rounds):
    fresh("master", "files")
    walk = timed([command, "*.txt", "/d"], "files")
    fresh("master", "files")
    flat = timed([command] + names, "files")
    ratios.append(walk / flat)
    walk_times.append(walk)
    flat_times.append(flat)
shutil.rmtree("files")
shutil.rmtree("master")
ratio = statistics.median(ratios)
print(f"10,000 files in 1,000 folders: /d {statistics.median(walk_times):.3f} s,"
      f" flat {statistics.median(flat_times):.3f} s, {rounds} rounds")
goal("/d over the tree: time / flat run over find's names <= 1.1",
     f"{ratio:.3f} [{min(ratios):.3f}-{max(ratios):.3f}]", ratio <= 1.1)

if large > 0:
    folders = large // 10
    start = time.perf_counter()
    make_tree("large", folders, large, b"")
    made = time.perf_counter() - start
    # The walk reaches each name as "dNNNNNN/.../fNNNNNNN.txt".
    found = subprocess.run(["find", ".", "-name", "*.txt"], cwd="large",
                           stdout=subprocess.PIPE, check=True).stdout
    name_bytes = sum(len(n) - 2 for n in found.splitlines())
    start = time.perf_counter()
    peak = subprocess.run(["/usr/bin/time", "-f", "%M", command, "*.txt",
                           "/d"], cwd="large", env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, check=True).stderr
    walked = time.perf_counter() - start
    peak_kb = int(peak.split()[-1])
    # The command's own size: the same run on one file.
    one = subprocess.run(["/usr/bin/time", "-f", "%M", command,
                          "f0000000.txt"], cwd="large", env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, check=True).stderr
    base_kb = int(one.split()[-1])
    per_name = ((peak_kb - base_kb) * 1024 - name_bytes) / large
    print(f"{large:,} empty files in {folders:,} folders (made in {made:.0f} s):"
          f" /d {walked:.2f} s, peak {peak_kb / 1024:.1f} MiB"
          f" ({base_kb / 1024:.1f} MiB for one file),"
          f" names {name_bytes / 1048576:.1f} MiB")
    goal("/d over 1,000,000 files: memory a name beyond the name <= 100 B",
         f"{per_name:.1f} B", per_name <= 100)
    shutil.rmtree("large")
PY

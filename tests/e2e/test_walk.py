"""/d end to end: the names a walk of folders reaches, against the flat run
over the names `find` gives, on a generated tree; and the arguments a walk
takes (a folder, a plain name, a pattern that matches nothing, the
configuration file)."""

import os
import random
import shutil
import subprocess
import tempfile

from morvelin_e2e import (CONFIG, E2ETestCase, command_environment, euc,
                          on_wine, sjis)
from test_config import CopiedCommandTestCase

# Every kind of file the pass tells apart, as (file name suffix, bytes,
# mode): converted, unchanged, empty, Shift JIS, binary, UTF-8, three-byte
# EUC, a byte outside EUC, a read-only file.
KINDS = [
    ("euc", euc("漢字の行\nascii\n") * 3, None),
    ("ascii", b"plain text\r\n", None),
    ("empty", b"", None),
    ("sjis", sjis("シフトJISの文書です\n"), None),
    ("binary", b"\x01\x02binary\n", None),
    ("utf8", "ユーティーエフ\n".encode("utf-8"), None),
    ("three", euc("前") + b"\x8f\xa1\xa1\n", None),
    ("stray", b"abc\x80def\n", None),
    ("readonly", euc("読取専用\n"), 0o444),
]

# Parts of folder and file names: blanks and Japanese among them.
WORDS = ["alpha", "Beta", "gamma two", "日本語", "データ", "x y z", "_under",
         "Zeta", "mixed Case", "表"]

UNREADABLE_UID = 4343


def sort_key(name):
    """The order the command sorts names in: bytes with A-Z taken as a-z,
    then the bytes as they are."""
    raw = name.encode("utf-8")
    return bytes(b + 32 if 65 <= b <= 90 else b for b in raw), raw


def make_tree(root, folders, files, seed=37):
    """Makes a tree below `root`: `folders` folders up to depth 6 and
    `files` files of every kind, names with blanks and Japanese, folders
    named like the files, and a link that loops back to the top. Returns
    the folder that is to be unreadable (relative to root)."""
    rng = random.Random(seed)
    dirs = [("", 0)]
    while len(dirs) < folders:
        parent, depth = rng.choice(dirs)
        if depth >= 6:
            continue
        name = "%s %d" % (rng.choice(WORDS), len(dirs))
        if len(dirs) % 97 == 0:
            name += ".txt"  # a folder the pattern matches: never a file
        path = os.path.join(parent, name)
        os.mkdir(os.path.join(root, path))
        dirs.append((path, depth + 1))
    for i in range(files):
        folder, _ = dirs[i % len(dirs)] if i < len(dirs) else rng.choice(dirs)
        suffix, data, mode = KINDS[i % len(KINDS)]
        extension = ".txt" if i % 5 else ".dat"
        name = "%s %s-%d%s" % (rng.choice(WORDS), suffix, i, extension)
        path = os.path.join(root, folder, name)
        with open(path, "wb") as f:
            f.write(data)
        if mode is not None:
            os.chmod(path, mode)
    deep = max(dirs, key=lambda d: d[1])[0]
    os.symlink(os.path.relpath(root, os.path.join(root, deep)),
               os.path.join(root, deep, "loop.txt"))
    os.symlink("..", os.path.join(root, dirs[1][0], "up"))
    # A folder with files in it that no one may read.
    unreadable = dirs[len(dirs) // 2][0]
    return unreadable


def expected_order(root, skip):
    """The names /d reaches for "*.txt", as the walk is to order them:
    within a folder its matches sorted, then its subfolders (links not
    entered) sorted, depth first; the unreadable folder `skip` as a name of
    its own where its entries would have come."""
    order = []

    def walk(folder):
        if folder == skip:
            order.append(folder)
            return
        full = os.path.join(root, folder)
        entries = os.listdir(full)
        order.extend(os.path.join(folder, n) for n in
                     sorted((n for n in entries if n.endswith(".txt")),
                            key=sort_key))
        for name in sorted(entries, key=sort_key):
            path = os.path.join(full, name)
            if os.path.isdir(path) and not os.path.islink(path):
                walk(os.path.join(folder, name))

    walk("")
    return order


def tree_files(root):
    """Every file of the tree with its bytes, links left out."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    found[os.path.relpath(path, root)] = f.read()
    return found


def result_name(line):
    """The name of a result line with its padding gone, written with '/'."""
    name, _, text = line.partition(b":")
    name = name.rstrip(b" ")
    if on_wine():
        # Code page 932 names, whose second bytes may be 0x5C.
        name = name.decode("cp932").replace("\\", "/").encode("utf-8")
    return name, text


class GeneratedTreeTest(E2ETestCase):

    def run_in(self, folder, args, as_other_user):
        if on_wine():
            command = [CONFIG.wine, CONFIG.exe]
        elif as_other_user:
            command = ["setpriv", "--reuid=%d" % UNREADABLE_UID,
                       "--regid=%d" % UNREADABLE_UID, "--clear-groups",
                       CONFIG.exe]
        else:
            command = [CONFIG.exe]
        with tempfile.TemporaryFile() as out:
            done = subprocess.run(command + args, cwd=folder,
                                  stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.PIPE,
                                  env=command_environment(), timeout=600)
            out.seek(0)
            return done.returncode, out.read().replace(b"\r\n", b"\n"), \
                done.stderr

    def test_walk_converts_what_find_gives_in_the_walk_s_order(self):
        # Under wine a smaller tree, for the command line's length and
        # wine's speed; the unreadable folder only where a user can be kept
        # out of it (wine as root reads every folder).
        folders, files = (100, 500) if on_wine() else (1000, 10000)
        walked, flat = self.path("walked"), self.path("flat")
        os.mkdir(walked)
        unreadable = make_tree(walked, folders, files)
        shutil.copytree(walked, flat, symlinks=True)
        as_other_user = False
        if on_wine():
            unreadable = None
        elif os.geteuid() == 0:
            as_other_user = shutil.which("setpriv") is not None
            if as_other_user:
                os.chown(self.dir, UNREADABLE_UID, UNREADABLE_UID)
                for tree in (walked, flat):
                    for folder, dirs, names in os.walk(tree):
                        for name in [folder] + [os.path.join(folder, n)
                                                for n in dirs + names]:
                            os.lchown(name, UNREADABLE_UID, UNREADABLE_UID)
            else:
                unreadable = None
        if unreadable is not None:
            for tree in (walked, flat):
                os.chmod(os.path.join(tree, unreadable), 0)

        # find runs as the command does, kept out of the same folder.
        user = (["setpriv", "--reuid=%d" % UNREADABLE_UID,
                 "--regid=%d" % UNREADABLE_UID, "--clear-groups"]
                if as_other_user else [])
        found = subprocess.run(user + ["find", ".", "-name", "*.txt"],
                               cwd=flat,
                               stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL).stdout
        names = [n[2:] for n in found.decode("utf-8").splitlines()]
        code, out, err = self.run_in(walked, ["*.txt", "/d", "/c", "/v=a"],
                                     as_other_user)
        if as_other_user and (code == 126 or b"ermission denied" in err):
            self.skipTest("the other user may not run the built command")
        flat_code, flat_out, flat_err = self.run_in(
            flat, names + ["/c", "/v=a"], as_other_user)
        self.assertEqual((err, flat_err), (b"", b""))
        self.assertEqual((code, flat_code), (2, 2))

        for tree in (walked, flat):
            for folder, dirs, _ in os.walk(tree):
                for name in dirs:
                    os.chmod(os.path.join(folder, name), 0o755)
        self.assertEqual(tree_files(walked), tree_files(flat))
        self.assertEqual([n for n in tree_files(walked)
                          if n.endswith(".$$$")], [])

        lines = [result_name(l) for l in out.splitlines()]
        flat_lines = [result_name(l) for l in flat_out.splitlines()]
        extra = []
        if unreadable is not None:
            extra = [(unreadable.encode("utf-8"), sjis("読込不可"))]
        self.assertEqual(sorted(lines), sorted(flat_lines + extra))
        # The walk's order: what the pattern matched in each folder, then
        # its subfolders; folders named *.txt and the looping link are
        # passed over as directories, silently.
        shown = [name for name, _ in lines]
        order = [n.encode("utf-8") for n in expected_order(walked, unreadable)
                 if n == unreadable or
                 not os.path.isdir(os.path.join(walked, n))]
        # Names longer than the column of 70 show their tail after a
        # separator.
        self.assertEqual(len(shown), len(order))
        for name, path in zip(shown, order):
            self.assertTrue(path == name or (len(path) > 70 and
                                             path.endswith(b"/" + name)),
                            (name, path))


class WalkArgumentsTest(CopiedCommandTestCase):

    def setUp(self):
        super().setUp()
        self.write("a.txt", euc("上\n"))
        self.write("sub/a.txt", euc("中\n"))
        self.write("sub/b.dat", euc("中\n"))
        self.write("sub/deep/a.txt", euc("下\n"))
        self.write("other/c.txt", b"plain\n")

    def sep(self, path):
        """`path` with each '|' the separator the walk puts in."""
        return path.replace("|", "\\" if on_wine() else "/")

    def lines(self, *rows):
        width = max(len(name) for name, _ in rows)
        return b"".join(self.sep(name).ljust(width).encode() + b":" +
                        text + b"\n" for name, text in rows)

    def test_what_each_argument_stands_for(self):
        cases = [
            # A folder stands for every file in it and below it.
            (["sub", "/d"], 0, [("sub|a.txt", b"1"), ("sub|b.dat", b"1"),
                                ("sub|deep|a.txt", b"1")]),
            # A plain name is looked for in every folder, as dir /s does.
            (["a.txt", "/d"], 0, [("a.txt", b"1"), ("sub|a.txt", b"1"),
                                  ("sub|deep|a.txt", b"1")]),
            (["sub/*.txt", "/d"], 0, [("sub/a.txt", b"1"),
                                      ("sub/deep|a.txt", b"1")]),
            # A pattern matched nowhere stays as typed.
            (["*.zz", "/d"], 2, [("*.zz", sjis("存在せず"))]),
            # The last setting wins: /d- is the flat run.
            (["*.txt", "/d", "/d-"], 0, [("a.txt", b"1")]),
        ]
        for args, code, rows in cases:
            with self.subTest(args=args):
                self.tearDown_files()
                self.assertEqual(self.run_copy(args + ["/v=a"]),
                                 (code, self.lines(*rows), b""))

    def tearDown_files(self):
        for name, text in [("a.txt", "上\n"), ("sub/a.txt", "中\n"),
                           ("sub/b.dat", "中\n"), ("sub/deep/a.txt", "下\n")]:
            self.write(name, euc(text))

    def test_switch_from_the_configuration_file(self):
        self.install()
        self.write("morvelin.cfg", b"/d\n")
        self.assertEqual(self.run_copy(["*.txt"]), (0, self.lines(
            ("a.txt", b"1"), ("sub|a.txt", b"1"),
            ("sub|deep|a.txt", b"1")), b""))

    def test_temporary_files_are_never_reached(self):
        # Every file of the folder is converted through a temporary file
        # beside it; "*" reaches only what was there before the first.
        for i in range(5):
            self.write("many/f%d.txt" % i, euc("変換\n") * 20000)
        code, out, err = self.run_copy(["many", "/d", "/v=a"])
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(out, self.lines(
            *[("many|f%d.txt" % i, b"20000") for i in range(5)]))
        self.assertEqual(len(os.listdir(self.path("many"))), 5)

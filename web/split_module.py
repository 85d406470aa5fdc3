#!/usr/bin/env python3
"""The module in two parts: what the Menu's first frames run stays in index.wasm, fetched
before the first frame; the rest goes to later.wasm, fetched right after it (web/split.js).

  split_module.py BUILD LIST [--others OTHERS] [ARCHIVE...]
                                 BUILD/index.wasm.orig (as the link left it, with names) ->
                                 BUILD/index.wasm and BUILD/later.wasm, keeping the functions
                                 LIST names (one hash of a function's name a line; made by
                                 web/test/first_funcs.mjs), the JSON reader and every function
                                 of each ARCHIVE. The link's instrumented module is kept as
                                 BUILD/index.instrumented.wasm for that script. With OTHERS
                                 (what a start in another language than English runs besides),
                                 also BUILD/index.lang.wasm and BUILD/later.lang.wasm, whose
                                 first part keeps both lists: the page of such a start takes
                                 that pair, so an English first part carries none of it.
  split_module.py names BUILD    every function of BUILD/index.wasm.orig, one name a line, as
                                 wasm-split writes them (what the list's hashes are made from)
  split_module.py hash NAMES     the list for the functions NAMES holds, one a line
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import module_bytes  # noqa: E402  (its libraries' name patterns)

FEATURES = ["--enable-exception-handling", "--enable-bulk-memory", "--enable-mutable-globals",
            "--enable-sign-ext"]


# Libraries whose start takes paths that depend on what is saved (the database recovering or
# checkpointing its log, a saved game or setting read back, a damaged one refused) stay whole in
# the first part: no list of what a start ran covers every saved state. The JSON reader by its
# names; the C libraries given on the command line (SQLite) by every function their archive
# defines, its own static ones included, and every one it calls (llvm-nm).
WHOLE = re.compile("|".join(rx for library, rx in module_bytes.LIBRARIES if library == "nlohmann-json"))


def archive_functions(archives):
    names = set()
    for archive in archives:
        listed = subprocess.run(["llvm-nm", archive], capture_output=True, text=True, check=True).stdout
        names.update(parts[2] for parts in (line.split() for line in listed.splitlines())
                     if len(parts) == 3 and parts[1] in ("t", "T"))
        # and what it calls in the C library (ftruncate, fsync and the rest of its file calls)
        names.update(parts[1] for parts in (line.split() for line in listed.splitlines())
                     if len(parts) == 2 and parts[0] == "U")
    return names


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def digest(name):
    return hashlib.sha256(name.encode()).hexdigest()[:16]


def split(orig, keep, primary, secondary, extra=()):
    args = ["wasm-split", "--split", orig, "--keep-funcs=@" + keep, "-o1", primary, "-o2", secondary]
    subprocess.run(args + list(extra) + FEATURES, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def all_names(orig):
    """The module's functions, named as wasm-split names them (it escapes some characters)."""
    with tempfile.TemporaryDirectory() as tmp:
        keep = os.path.join(tmp, "none.txt")
        with open(keep, "w") as f:
            f.write("\n")
        split(orig, keep, os.path.join(tmp, "a.wasm"), os.path.join(tmp, "b.wasm"), extra=["--symbolmap"])
        with open(os.path.join(tmp, "b.wasm.symbols")) as f:
            return [line.rstrip("\n").split(":", 1)[1] for line in f if ":" in line]


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "names":
        for name in all_names(os.path.join(sys.argv[2], "index.wasm.orig")):
            print(name)
        return
    if len(sys.argv) == 3 and sys.argv[1] == "hash":
        with open(sys.argv[2]) as f:
            hashes = sorted({digest(line.rstrip("\n")) for line in f if line.strip()})
        print("\n".join(hashes))
        return
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, listed, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    others = None
    if rest[:1] == ["--others"]:
        others, rest = rest[1], rest[2:]
    whole = archive_functions(rest)
    orig = os.path.join(build, "index.wasm.orig")
    shutil.copy2(os.path.join(build, "index.wasm"), os.path.join(build, "index.instrumented.wasm"))
    names = all_names(orig)

    def part(wanted, first, second, who):
        keep = [n for n in names if digest(n) in wanted or n in whole or WHOLE.search(unescape(n))]
        with tempfile.TemporaryDirectory() as tmp:
            keep_file = os.path.join(tmp, "keep.txt")
            with open(keep_file, "w") as f:
                f.write("".join(n + "\n" for n in keep))
            # <first>.placeholders: which function a "code needed before it came" line names.
            split(orig, keep_file, os.path.join(build, first), os.path.join(build, second),
                  extra=["--placeholdermap"])
        # Each part optimised for size once more on its own: what the split left in one part that
        # the other no longer calls, and the placeholders' calls (0.8 kB less before the first frame).
        for name in (first, second):
            path = os.path.join(build, name)
            subprocess.run(["wasm-opt", "-Oz", path, "-o", path] + FEATURES, check=True)
        found = {digest(n) for n in names} & wanted
        print(f"split_module: {len(keep)} of {len(names)} functions before the first frame {who}"
              f"({len(wanted) - len(found)} listed ones not in this build)")

    english = read_list(listed)
    part(english, "index.wasm", "later.wasm", "")
    for stale in ("index.lang.wasm", "later.lang.wasm"):
        if os.path.exists(os.path.join(build, stale)):
            os.remove(os.path.join(build, stale))
    if others:
        part(english | read_list(others), "index.lang.wasm", "later.lang.wasm", "in another language ")


def read_list(path):
    with open(path) as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


if __name__ == "__main__":
    main()

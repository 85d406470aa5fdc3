#!/usr/bin/env python3
"""The browser build's data and files, in two steps.

  pack.py split RESOURCES DATA   what the Menu needs into DATA/first (preloaded with the page),
                                 the other skins' packs into DATA/later (fetched after the first
                                 frame, or as soon as the player picks one of them)
  pack.py site BUILD             packs DATA/later, then writes BUILD/site/: every file named by a
                                 hash of its content (so a browser never pairs an old file with
                                 a new one), index.html pointing at them, files.json listing
                                 them, and a brotli and a gzip copy of each beside it
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Skin 0 plays first and every skin's preview (its 4x4 board) is on the Menu; the rest of a skin
# pack and its other boards only matter once that skin is chosen, and the generic number tiles
# only when a pack cannot be drawn whole.
LATER = re.compile(r"^(Skin_[1-9][0-9]*/image_[0-9]+\.[a-z]+|Boards/Skin_[1-9][0-9]*/board_[68]\.[a-z]+"
                   r"|Tiles/tile_([2-9]|[0-9]{2,3}|[1-4][0-9]{3})\.[a-z]+)$")


def split(resources, data):
    for part in ("first", "later"):
        shutil.rmtree(os.path.join(data, part), ignore_errors=True)
    for folder, _, names in os.walk(resources):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), resources).replace(os.sep, "/")
            part = "later" if LATER.match(rel) else "first"
            out = os.path.join(data, part, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copy2(os.path.join(folder, name), out)
    os.makedirs(os.path.join(data, "later"), exist_ok=True)
    fonts = os.path.join(data, "first", "Fonts")
    for name in os.listdir(fonts) if os.path.isdir(fonts) else []:
        if name.endswith(".ttf"):
            subset_font(os.path.join(fonts, name))
    with open(os.path.join(data, "first.stamp"), "w") as f:
        f.write("split\n")


# Latin with its extensions, general punctuation, the euro and arrows: every text the game shows
# and any name a player types in a European language. The TrueType hints go too: the game draws
# with light hinting, which FreeType's auto-hinter does without them.
GLYPHS = "U+0020-024F,U+2000-206F,U+20AC,U+2122,U+2190-2193"


def subset_font(path):
    # Debian's fontTools belongs to Debian's python, whichever python3 runs this script.
    for python in (sys.executable, "/usr/bin/python3"):
        done = subprocess.run([python, "-m", "fontTools.subset", path, "--unicodes=" + GLYPHS, "--layout-features=*",
                               "--no-hinting", "--output-file=" + path + ".cut"], stderr=subprocess.DEVNULL)
        if done.returncode == 0:
            os.replace(path + ".cut", path)
            return
    sys.exit("pack.py: cannot cut the font down (install python3-fonttools)")


def hashed(path):
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    stem, ext = os.path.splitext(os.path.basename(path))
    return f"{stem}.{digest}{ext}"


def replace_names(path, names):
    with open(path, "rb") as f:
        text = f.read()
    for old, new in names.items():
        text = re.sub(rb"(?<![\w.])" + re.escape(old.encode()) + rb"(?![\w])", new.encode(), text)
    with open(path, "wb") as f:
        f.write(text)


def site(build):
    data = os.path.join(build, "data")
    out = os.path.join(build, "site")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    packager = shutil.which("file_packager") or "/usr/share/emscripten/tools/file_packager"
    subprocess.run([packager, os.path.join(out, "later.data"), "--preload", os.path.join(data, "later") + "@/resources",
                    "--js-output=" + os.path.join(out, "later.js")], check=True, stdout=subprocess.DEVNULL)
    for name in ("index.html", "index.js", "index.wasm", "index.data"):
        shutil.copy2(os.path.join(build, name), os.path.join(out, name))

    # Leaves first, then the scripts that name them, then the page that names the scripts.
    names = {}
    for name in ("index.wasm", "index.data", "later.data"):
        names[name] = hashed(os.path.join(out, name))
    replace_names(os.path.join(out, "index.js"), names)
    replace_names(os.path.join(out, "later.js"), names)
    for name in ("index.js", "later.js"):
        names[name] = hashed(os.path.join(out, name))
    replace_names(os.path.join(out, "index.html"), names)
    for old, new in names.items():
        os.rename(os.path.join(out, old), os.path.join(out, new))

    files = ["index.html"] + sorted(names.values())
    version = hashlib.sha256("".join(files).encode()).hexdigest()[:12]
    with open(os.path.join(out, "files.json"), "w") as f:
        # For a service worker: what to fetch, and a version that changes whenever a file does.
        json.dump({"version": version, "entry": "index.html", "first": names["index.js"], "later": names["later.js"],
                   "files": files}, f, indent=1)
        f.write("\n")

    # The floor page, beside the game and served the same way, for the browser test's figures.
    shutil.copytree(os.path.join(build, "floor"), os.path.join(out, "floor"),
                    ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake"))
    floor = ["floor/" + n for n in ("floor.html", "floor.js", "floor.wasm", "floor.data")]

    for name in files + ["files.json"] + floor:
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            body = f.read()
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(body, 9, mtime=0))
        subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)
    return out


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "split":
        split(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "site":
        site(sys.argv[2])
    else:
        sys.exit(__doc__)

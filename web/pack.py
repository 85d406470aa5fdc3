#!/usr/bin/env python3
"""The browser build's data and files, in two steps.

  pack.py split RESOURCES DATA   what the Menu needs into DATA/first (preloaded with the page),
                                 the sounds into DATA/sounds and the other skins' packs into
                                 DATA/later (both fetched once the first frame is up), and the
                                 list of what comes after into DATA/first/Arriving.txt
  pack.py site BUILD             packs DATA/sounds and DATA/later, then writes BUILD/site/: every
                                 file named by a hash of its content (so a browser never pairs an
                                 old file with a new one), index.html pointing at them, files.json
                                 listing them, and a brotli and a gzip copy of each beside it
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
# and boards only when a pack cannot be drawn whole (every shipped pack has its boards, and while
# another skin is still coming the game plays with skin 0).
LATER = re.compile(r"^(Skin_[1-9][0-9]*/image_[0-9]+\.[a-z]+|Boards/Skin_[1-9][0-9]*/board_[68]\.[a-z]+"
                   r"|Boards/board_[0-9]+\.[a-z]+|Tiles/tile_([2-9]|[0-9]{2,3}|[1-4][0-9]{3})\.[a-z]+)$")


# Nothing is heard before the first touch (a phone's browser keeps sound off until then), and a
# sound still on its way is held back by the game, not missed: a loop starts once it is in.
SOUNDS = re.compile(r"^Sounds/")
# What comes after the first frame, in the order it is fetched: the sounds first, being wanted first.
AFTER = ("sounds", "later")


def split(resources, data):
    for part in ("first",) + AFTER:
        shutil.rmtree(os.path.join(data, part), ignore_errors=True)
        os.makedirs(os.path.join(data, part))
    arriving = []
    # In name order: the packager takes files in the order the folder lists them, which follows
    # the order they were made in on some file systems.
    for folder, dirs, names in os.walk(resources):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), resources).replace(os.sep, "/")
            part = "sounds" if SOUNDS.match(rel) else "later" if LATER.match(rel) else "first"
            if part != "first":
                arriving.append(rel)
            out = os.path.join(data, part, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copy2(os.path.join(folder, name), out)
    # The game's resources read this to tell a file still coming from a missing one.
    with open(os.path.join(data, "first", "Arriving.txt"), "w") as f:
        f.write("".join(rel + "\n" for rel in sorted(arriving)))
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


# Emscripten's packager gives each data package a random identifier (for a cache we do not
# use), so every build would be a new version to a returning player. The package's own hash
# takes its place: the same data, the same identifier.
UUID = re.compile(rb'("package_uuid": ?")([0-9a-f-]{36})(")')


def fixed_identifier(script, data):
    with open(data, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    ident = f"{digest[:8]}-{digest[8:12]}-{digest[12:16]}-{digest[16:20]}-{digest[20:32]}".encode()
    with open(script, "rb") as f:
        text = f.read()
    text, count = UUID.subn(lambda m: m.group(1) + ident + m.group(3), text)
    if count != 1:
        sys.exit(f"pack.py: {script} names {count} data packages, not one")
    with open(script, "wb") as f:
        f.write(text)


def replace_names(path, names):
    with open(path, "rb") as f:
        text = f.read()
    for old, new in names.items():
        text = re.sub(rb"(?<![\w.])" + re.escape(old.encode()) + rb"(?![\w])", new.encode(), text)
    with open(path, "wb") as f:
        f.write(text)


# The page's script asks for the module and its data only once it has arrived and run, a round
# trip after the page; named in the page's head, all three are on their way at once. (A preload
# is only used when its kind and credentials match the request that takes it: the data comes by
# XMLHttpRequest and the module by fetch, both same-origin, hence "fetch" and crossorigin.)
def preload(page, script, module, data):
    links = (f'<link rel="preload" href="{script}" as="script">\n'
             f'<link rel="preload" href="{module}" as="fetch" type="application/wasm" crossorigin>\n'
             f'<link rel="preload" href="{data}" as="fetch" crossorigin>\n')
    with open(page) as f:
        text = f.read()
    with open(page, "w") as f:
        f.write(text.replace("</head>", links + "</head>", 1))


def site(build):
    data = os.path.join(build, "data")
    out = os.path.join(build, "site")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    packager = shutil.which("file_packager") or "/usr/share/emscripten/tools/file_packager"
    for part in AFTER:
        # Named one by one, in name order: the packager keeps a folder's files in listing order.
        root = os.path.join(data, part)
        files = sorted(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                       for folder, _, names in os.walk(root) for name in names)
        # Run in the site folder: the loader keeps the data's path as given, which must not name
        # the folder the site was built in.
        subprocess.run([packager, part + ".data", "--preload"] +
                       [os.path.abspath(os.path.join(root, rel)) + "@/resources/" + rel for rel in files] +
                       ["--js-output=" + part + ".js"], check=True, stdout=subprocess.DEVNULL, cwd=out)
    for name in ("index.html", "index.js", "index.wasm", "index.data"):
        shutil.copy2(os.path.join(build, name), os.path.join(out, name))
    for part in ("index",) + AFTER:
        fixed_identifier(os.path.join(out, part + ".js"), os.path.join(out, part + ".data"))

    # Each language's catalogue on its own, fetched only by a page in that language; the page's
    # head names them (a <meta> of code -> file), so no list is waited for.
    names = {}
    languages = {}
    lang = os.path.join(data, "lang")
    for name in sorted(os.listdir(lang)) if os.path.isdir(lang) else []:
        if name.endswith(".mo"):
            shutil.copy2(os.path.join(lang, name), os.path.join(out, "lang-" + name))
            names["lang-" + name] = languages[name[:-3]] = hashed(os.path.join(out, "lang-" + name))

    # Leaves first, then the scripts that name them, then the page that names the scripts.
    for name in ("index.wasm", "index.data") + tuple(part + ".data" for part in AFTER):
        names[name] = hashed(os.path.join(out, name))
    scripts = ("index.js",) + tuple(part + ".js" for part in AFTER)
    for name in scripts:
        replace_names(os.path.join(out, name), names)
    for name in scripts:
        names[name] = hashed(os.path.join(out, name))
    replace_names(os.path.join(out, "index.html"), names)
    preload(os.path.join(out, "index.html"), names["index.js"], names["index.wasm"], names["index.data"])
    with open(os.path.join(out, "index.html")) as f:
        page = f.read()
    meta = "<meta name=\"twofold-languages\" content='" + json.dumps(languages, separators=(",", ":")) + "'>\n"
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page.replace("</head>", meta + "</head>", 1))
    for old, new in names.items():
        os.rename(os.path.join(out, old), os.path.join(out, new))

    files = ["index.html"] + sorted(names.values())
    version = hashlib.sha256("".join(files).encode()).hexdigest()[:12]
    with open(os.path.join(out, "files.json"), "w") as f:
        # For a service worker: what to fetch, and a version that changes whenever a file does.
        # "later": the scripts of what comes after the first frame, in the order to fetch them.
        json.dump({"version": version, "entry": "index.html", "first": names["index.js"],
                   "later": [names[part + ".js"] for part in AFTER], "files": files}, f, indent=1)
        f.write("\n")

    # The floor page, beside the game and served the same way, for the browser test's figures.
    shutil.copytree(os.path.join(build, "floor"), os.path.join(out, "floor"),
                    ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake"))
    floor = ["floor/" + n for n in ("floor.html", "floor.js", "floor.wasm", "floor.data")]
    fixed_identifier(os.path.join(out, "floor", "floor.js"), os.path.join(out, "floor", "floor.data"))
    # The same page, so the same head start.
    preload(os.path.join(out, "floor", "floor.html"), "floor.js", "floor.wasm", "floor.data")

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

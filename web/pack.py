#!/usr/bin/env python3
"""The browser build's data and files, in two steps.

  pack.py split RESOURCES DATA   what the Menu needs into DATA/first (preloaded with the page),
                                 what a game opens at once into DATA/soon, the sounds into
                                 DATA/sounds and the other skins' packs into DATA/later (all
                                 three fetched once the first frame is up, in that order), the
                                 list of what comes after into DATA/first/Arriving.txt, what
                                 a scene change waits for into DATA/first/Soon.txt, and each
                                 language's own fonts (Cyrillic, CJK, cut to its catalogue)
                                 and the languages' own names, into DATA/fonts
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
# another skin is still coming the game plays with skin 0). The fonts' licences ship beside
# them; the game never reads them.
LATER = re.compile(r"^(Skin_[1-9][0-9]*/image_[0-9]+\.[a-z]+|Boards/Skin_[1-9][0-9]*/board_[68]\.[a-z]+"
                   r"|Boards/board_[0-9]+\.[a-z]+|Tiles/tile_([2-9]|[0-9]{2,3}|[1-4][0-9]{3})\.[a-z]+"
                   r"|Fonts/LICENSE-[A-Za-z]+\.txt)$")


# What the Menu does not show but a game opens at once: skin 0's pieces, its bigger boards and
# the number tiles left. Fetched first after the first frame; a scene change waits for them.
SOON = re.compile(r"^(Skin_0/|Boards/Skin_0/board_[68]\.|Tiles/)")

# Nothing is heard before the first touch (a phone's browser keeps sound off until then), and a
# sound still on its way is held back by the game, not missed: a loop starts once it is in.
SOUNDS = re.compile(r"^Sounds/")
# What comes after the first frame, in the order it is fetched: the sounds first, being wanted first.
AFTER = ("soon", "sounds", "later")


def split(resources, data):
    for part in ("first",) + AFTER:
        shutil.rmtree(os.path.join(data, part), ignore_errors=True)
        os.makedirs(os.path.join(data, part))
    arriving = []
    soon = []
    # In name order: the packager takes files in the order the folder lists them, which follows
    # the order they were made in on some file systems.
    for folder, dirs, names in os.walk(resources):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), resources).replace(os.sep, "/")
            part = ("sounds" if SOUNDS.match(rel) else "later" if LATER.match(rel) else
                    "soon" if SOON.match(rel) else "first")
            if part != "first":
                arriving.append(rel)
            if part == "soon":
                soon.append(rel)
            out = os.path.join(data, part, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copy2(os.path.join(folder, name), out)
    # The game's resources read this to tell a file still coming from a missing one.
    with open(os.path.join(data, "first", "Arriving.txt"), "w") as f:
        f.write("".join(rel + "\n" for rel in sorted(arriving)))
    # Code.in: the module's second part (web/split.js writes it once that is in).
    with open(os.path.join(data, "first", "Soon.txt"), "w") as f:
        f.write("".join(rel + "\n" for rel in sorted(soon) + ["Code.in"]))
    catalogues = os.path.join(os.path.dirname(os.path.abspath(resources)), "po")
    languages = os.path.join(data, "fonts")
    shutil.rmtree(languages, ignore_errors=True)
    os.makedirs(languages)
    fonts = os.path.join(data, "first", "Fonts")
    for name in os.listdir(fonts) if os.path.isdir(fonts) else []:
        if name.endswith(".ttf"):
            subset_font(os.path.join(fonts, name), catalogues, languages)
    cut_cjk_fonts(catalogues, languages)
    with open(os.path.join(data, "first.stamp"), "w") as f:
        f.write("split\n")


# Latin with its extensions, general punctuation, the euro and arrows: every text the game shows
# in English and the other languages written in Latin letters, and any name a player types in a
# European language. The TrueType hints go too: the game draws with light hinting, which
# FreeType's auto-hinter does without them.
GLYPHS = "U+0020-024F,U+2000-206F,U+20AC,U+2122,U+2190-2193"
# A language whose words need more of the face (Russian: Cyrillic; so would Greek) gets a cut of
# its own, fetched only for it: every first frame carrying them would cost 4 to 8 kB more. With
# Cyrillic comes the whole Russian alphabet, for the names a player types.
RUSSIAN = set(range(0x0410, 0x0450)) | {0x0401, 0x0451}
# Where the CJK letters come from (fonts-noto-cjk), each language's cut fetched only for it.
CJK_COLLECTION = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CUT_CJK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "fonts", "cut_cjk.py")


def in_glyphs(c):
    for part in GLYPHS.split(","):
        lo, _, hi = part[2:].partition("-")
        if int(lo, 16) <= c <= int(hi or lo, 16):
            return True
    return False


def catalogues_of(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".po")) if os.path.isdir(folder) else []


# Debian's fontTools belongs to Debian's python, whichever python3 runs this script.
def font_tool(args):
    for python in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([python] + args, stderr=subprocess.DEVNULL).returncode == 0:
            return True
    return False


def subset_font(path, catalogues, out):
    """Cuts the face at `path` to GLYPHS; and, into `out`, a cut for each language that needs
    more of it (letters below the CJK blocks: those come from the CJK cuts)."""
    face = os.path.basename(path)
    sys.path.insert(0, os.path.dirname(CUT_CJK))
    from cut_cjk import AUTONYMS, translations
    wanted = {os.path.splitext(os.path.basename(po))[0]: "".join(translations(po)) for po in catalogues_of(catalogues)}
    # The languages' own names (Русский) for the language list, fetched after the first frame.
    wanted["names"] = AUTONYMS
    for code, text in sorted(wanted.items()):
        letters = {ord(c) for c in text if 0x20 <= ord(c) < 0x2E80 and not in_glyphs(ord(c))}
        if any(0x0400 <= c < 0x0530 for c in letters) and code != "names":
            letters |= RUSSIAN
        if not letters:
            continue
        cut = os.path.join(out, face.replace(".ttf", "-" + code + ".ttf"))
        if not font_tool(["-m", "fontTools.subset", path, "--unicodes=" + ",".join("U+%04X" % c for c in sorted(letters)),
                          "--layout-features=*", "--no-hinting", "--output-file=" + cut]):
            sys.exit("pack.py: cannot cut the font down (install python3-fonttools)")
    if font_tool(["-m", "fontTools.subset", path, "--unicodes=" + GLYPHS, "--layout-features=*", "--no-hinting",
                  "--output-file=" + path + ".cut"]):
        os.replace(path + ".cut", path)
        return
    sys.exit("pack.py: cannot cut the font down (install python3-fonttools)")


def cut_cjk_fonts(catalogues, out):
    if not os.path.isfile(CJK_COLLECTION):
        print("pack.py: no " + CJK_COLLECTION + " (fonts-noto-cjk): CJK letters will be boxes", file=sys.stderr)
        return
    if not font_tool([CUT_CJK, CJK_COLLECTION, catalogues, out]):
        sys.exit("pack.py: cannot cut the CJK fonts (install python3-fonttools)")


def hashed_together(paths):
    """One hash for files the page names by a shared one."""
    digest = hashlib.sha256()
    for path in paths:
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:12]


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


# The scripts compressed and their inner names shortened (web/minify.js, Debian's terser):
# 8 kB less of the module's script before the first frame. Without terser, sent as they are.
MINIFY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "minify.js")


def minify(path):
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    done = subprocess.run(["node", MINIFY, path, path + ".min"], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        print(f"pack.py: {os.path.basename(path)} sent as it is: {done.stderr.strip()}", file=sys.stderr)
        return
    os.replace(path + ".min", path)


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
# The game's page names its module's first parts instead (English and any other language, in a
# <meta>): its script asks for the one its language takes, as soon as it has chosen.
def preload(page, script, module, data):
    links = (f'<link rel="preload" href="{script}" as="script">\n' +
             (f'<link rel="preload" href="{module}" as="fetch" type="application/wasm" crossorigin>\n' if module else
              "") +
             f'<link rel="preload" href="{data}" as="fetch" crossorigin>\n')
    with open(page) as f:
        text = f.read()
    with open(page, "w") as f:
        f.write(text.replace("</head>", links + "</head>", 1))


# Every page carries these lists, so they are short: the files of a kind share one hash (the
# page builds the names: lang-<code>.<hash>.mo, <face>-<code>.<hash>.ttf).
def name_fonts(page, fonts, digest):
    with open(page) as f:
        text = f.read()
    faces = " ".join(code + ":" + ",".join(sorted(game[:-len("-" + code + ".ttf")] for game in files.values()))
                     for code, files in sorted(fonts.items()))
    meta = '<meta name="twofold-fonts" content="%s %s">\n' % (digest, faces)
    with open(page, "w") as f:
        f.write(text.replace("</head>", meta + "</head>", 1))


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
    # later.wasm: the module's second part, when the link split it (web/split_module.py).
    code = ("later.wasm",) if os.path.exists(os.path.join(build, "later.wasm")) else ()
    # and the pair a page in another language than English takes (its first part keeps more).
    lang_code = (("index.lang.wasm", "later.lang.wasm") if os.path.exists(os.path.join(build, "index.lang.wasm"))
                 else ())
    code += lang_code
    for name in ("index.html", "index.js", "index.wasm", "index.data") + code:
        shutil.copy2(os.path.join(build, name), os.path.join(out, name))
    for part in ("index",) + AFTER:
        fixed_identifier(os.path.join(out, part + ".js"), os.path.join(out, part + ".data"))

    # Each language's catalogue on its own, fetched only by a page in that language; the page's
    # head names them (a <meta> of their hash and codes), so no list is waited for.
    names = {}
    lang = os.path.join(data, "lang")
    catalogues = [name for name in sorted(os.listdir(lang)) if name.endswith(".mo")] if os.path.isdir(lang) else []
    for name in catalogues:
        shutil.copy2(os.path.join(lang, name), os.path.join(out, "lang-" + name))
    lang_digest = hashed_together([os.path.join(out, "lang-" + name) for name in catalogues])
    for name in catalogues:
        names["lang-" + name] = f"lang-{name[:-3]}.{lang_digest}.mo"

    # Leaves first, then the scripts that name them, then the page that names the scripts.
    for name in ("index.wasm", "index.data") + code + tuple(part + ".data" for part in AFTER):
        names[name] = hashed(os.path.join(out, name))
    # The fonts of single languages (the CJK ones, Cyrillic), fetched by the page only for that
    # language (web/pre.js finds them in the page: language, then file as sent and as the game
    # reads it). Not in the offline list: an English page never has them.
    fonts = {}
    cuts = os.path.join(data, "fonts")
    cut = [name for name in sorted(os.listdir(cuts)) if re.match(r"^[A-Za-z]+-[A-Za-z]+-[A-Za-z_]+\.ttf$", name)] \
        if os.path.isdir(cuts) else []
    for name in cut:
        shutil.copy2(os.path.join(cuts, name), os.path.join(out, name))
    font_digest = hashed_together([os.path.join(out, name) for name in cut])
    for name in cut:
        names[name] = f"{name[:-4]}.{font_digest}.ttf"
        fonts.setdefault(name[:-4].split("-")[-1], {})[names[name]] = name
    scripts = ("index.js",) + tuple(part + ".js" for part in AFTER)
    for name in scripts:
        replace_names(os.path.join(out, name), names)
        minify(os.path.join(out, name))
    for name in scripts:
        names[name] = hashed(os.path.join(out, name))
    replace_names(os.path.join(out, "index.html"), names)
    name_fonts(os.path.join(out, "index.html"), fonts, font_digest)
    preload(os.path.join(out, "index.html"), names["index.js"], None if lang_code else names["index.wasm"],
            names["index.data"])
    with open(os.path.join(out, "index.html")) as f:
        page = f.read()
    meta = '<meta name="twofold-languages" content="%s">\n' % " ".join([lang_digest] + [n[:-3] for n in catalogues])
    if lang_code:
        meta += '<meta name="twofold-code" content="%s %s">\n' % (names["index.wasm"], names["index.lang.wasm"])
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page.replace("</head>", meta + "</head>", 1))
    for old, new in names.items():
        os.rename(os.path.join(out, old), os.path.join(out, new))

    sent_alone = {sent for files_of in fonts.values() for sent in files_of} | {names[n] for n in lang_code}
    files = ["index.html"] + sorted(n for n in names.values() if n not in sent_alone)
    version = hashlib.sha256("".join(files).encode()).hexdigest()[:12]
    with open(os.path.join(out, "files.json"), "w") as f:
        # For a service worker: what to fetch, and a version that changes whenever a file does.
        # "later": the scripts of what comes after the first frame, in the order to fetch them.
        json.dump({"version": version, "entry": "index.html", "first": names["index.js"],
                   "later": [names[part + ".js"] for part in AFTER], "files": files, "fonts": fonts,
                   "langCode": [names[n] for n in lang_code]}, f, indent=1)
        f.write("\n")

    # The floor page, beside the game and served the same way, for the browser test's figures.
    shutil.copytree(os.path.join(build, "floor"), os.path.join(out, "floor"),
                    ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake"))
    floor = ["floor/" + n for n in ("floor.html", "floor.js", "floor.wasm", "floor.data")]
    fixed_identifier(os.path.join(out, "floor", "floor.js"), os.path.join(out, "floor", "floor.data"))
    # The same page, so the same head start.
    preload(os.path.join(out, "floor", "floor.html"), "floor.js", "floor.wasm", "floor.data")

    for name in files + ["files.json"] + floor + sorted(sent_alone):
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

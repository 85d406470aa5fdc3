#!/usr/bin/env python3
"""Makes build-web/ an installable, offline app, after the module is built (called by scripts/web).

Copies the page's own files (its script and style, the app manifest, the icons) beside the
module, then lists every file the page serves with its size and SHA-256 and writes:
  offline.json the list, which the loading bar reads for its byte count;
  sw.js       the offline worker with the list in front, so a new build is a new worker.
The list is read from the folder, not written by hand, so renamed or added files come along.
"""
import gettext
import gzip
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

WEB = pathlib.Path(__file__).resolve().parent
ROOT = WEB.parent
PAGE_FILES = ["shell.js", "shell.css", "manifest.webmanifest"]
ICONS = ROOT / "packaging" / "icons"
# The icons the page and its manifest name (the others are the desktop's sizes).
PAGE_ICONS = ["twofold-32.png", "twofold-192.png", "twofold-512.png", "twofold-maskable-512.png",
              "twofold-touch-180.png"]
# The install dialog's pictures of the game (the real binary's screenshots, committed beside
# this script); only the browser's installer fetches them, so the offline list leaves them out.
SCREENSHOTS = WEB / "screenshots"
# What the page serves: the module and its data, the page and its files, the icons.
SERVED = {".html", ".js", ".wasm", ".data", ".css", ".webmanifest", ".png", ".ttf"}
NOT_SERVED = {"sw.js", "offline.json"}


def served_files(site):
    for path in sorted(site.rglob("*")):
        rel = path.relative_to(site).as_posix()
        top = rel.split("/")[0]
        if not path.is_file() or rel in NOT_SERVED or path.suffix not in SERVED:
            continue
        # Build byproducts and test output live in folders of their own; icons are the one folder served.
        if "/" in rel and top != "icons":
            continue
        yield rel, path


def hashed_name(path):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()[:12]
    return path.with_name(f"{path.stem}.{digest}{path.suffix}")


def compress(path):
    body = path.read_bytes()
    path.with_name(path.name + ".gz").write_bytes(gzip.compress(body, 9, mtime=0))
    subprocess.run(["brotli", "-q", "11", "-f", "-o", str(path) + ".br", str(path)], check=True)


# The page's script without its comments and spaces (Emscripten's own minifier, which the
# module's script went through too): a third less to send before the first frame.
MINIFIER = pathlib.Path("/usr/share/emscripten/tools/acorn-optimizer.js")


def copy_page_file(name, to):
    if name.endswith(".js") and MINIFIER.is_file():
        done = subprocess.run(["node", str(MINIFIER), str(WEB / name), "minifyWhitespace"], capture_output=True,
                              env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
        if done.returncode == 0 and done.stdout:
            to.write_bytes(done.stdout)
            return
        print(f"web: cannot minify {name}; sent as written", file=sys.stderr)
    shutil.copyfile(WEB / name, to)


def language_manifests(site):
    """The app manifest in each language the site has a catalogue for (manifest-<code>.webmanifest),
    its description and captions translated from that catalogue: the install dialog speaks the
    page's language. The page names them in a <meta> (code -> file); English keeps the manifest."""
    manifest = json.loads((WEB / "manifest.webmanifest").read_text(encoding="utf-8"))
    made = {}
    for mo in sorted(site.glob("lang-*.mo")):
        code = mo.name[len("lang-"):].split(".")[0]
        with mo.open("rb") as f:
            words = gettext.GNUTranslations(f)
        own = json.loads(json.dumps(manifest))
        own["description"] = words.gettext(manifest["description"])
        for shot in own.get("screenshots", []):
            if "label" in shot:
                shot["label"] = words.gettext(shot["label"])
        own["lang"] = code.replace("_", "-")
        path = site / f"manifest-{code}.webmanifest"
        path.write_text(json.dumps(own, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
        made[code] = path.name
    return made


def name_manifests(site, made):
    page = site / "index.html"
    if not made or not page.is_file():
        return
    # One hash for them all (a site named by content), else none: the page builds each name.
    digests = {m.group(1) if (m := re.match(r"^manifest-[A-Za-z_]+\.([0-9a-f]{12})\.webmanifest$", n)) else ""
               for n in made.values()}
    meta = '<meta name="twofold-manifests" content="%s">\n' % (digests.pop() if len(digests) == 1 else "")
    text = re.sub(r"<meta name=\"twofold-manifests\"[^>]*>\n", "", page.read_text())
    page.write_text(text.replace("</head>", meta + "</head>", 1))


def name_by_content(site, made):
    """In a site whose files are named by their content (pack.py), the page's own files are too,
    and sent compressed like the rest. The worker and its list keep their names: a browser finds
    a new version through them."""
    for stale in [*site.glob("shell.*.js"), *site.glob("shell.*.css"), *site.glob("manifest.*.webmanifest"),
                  *site.glob("manifest-*.*.webmanifest")]:
        stale.unlink()
    renamed = {}
    for folder in ("icons", "screenshots"):
        for path in sorted((site / folder).glob("*.png")):
            new = hashed_name(path)
            path.rename(new)
            renamed[folder + "/" + path.name] = folder + "/" + new.name
    # The languages' manifests share one hash: the page's head names it once.
    for name in made.values():
        refer(site / name, renamed)
    together = hashlib.sha256(b"".join(hashlib.sha256((site / n).read_bytes()).digest() for n in sorted(made.values())))
    for code, name in list(made.items()):
        new = site / f"manifest-{code}.{together.hexdigest()[:12]}.webmanifest"
        (site / name).rename(new)
        made[code] = new.name
        compress(new)
    for name in ("manifest.webmanifest", "shell.js", "shell.css"):
        refer(site / "manifest.webmanifest" if name == "manifest.webmanifest" else None, renamed)
        path = site / name
        new = hashed_name(path)
        path.rename(new)
        renamed[name] = new.name
    refer(site / "index.html", renamed)
    name_manifests(site, made)
    for name in ["index.html", *renamed.values()]:
        if not name.startswith("screenshots/"):  # pictures already compressed
            compress(site / name)


def refer(path, renamed):
    """Points a page or manifest at the new names (also when it named an older hash)."""
    if path is None:
        return
    text = path.read_text()
    for old, new in renamed.items():
        stem, suffix = os.path.splitext(old)
        text = re.sub('"' + re.escape(stem) + r"(\.[0-9a-f]{12})?" + re.escape(suffix) + '"', '"' + new + '"', text)
    path.write_text(text)


def main():
    site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-web").resolve()
    for name in PAGE_FILES:
        copy_page_file(name, site / name)
    # A page beside the game built on the same shell (a benchmark floor) needs its files too.
    for folder in sorted(p for p in site.iterdir() if p.is_dir() and (p / f"{p.name}.html").is_file()):
        for name in ("shell.js", "shell.css"):
            copy_page_file(name, folder / name)
    icons = site / "icons"
    if icons.exists():
        shutil.rmtree(icons)
    icons.mkdir()
    missing = [name for name in PAGE_ICONS if not (ICONS / name).is_file()]
    for name in PAGE_ICONS:
        if name not in missing:
            shutil.copyfile(ICONS / name, icons / name)
    if missing:
        print(f"web: no {', '.join(missing)} in {ICONS}; the page will not be installable", file=sys.stderr)
    shots = site / "screenshots"
    if shots.exists():
        shutil.rmtree(shots)
    shots.mkdir()
    for path in sorted(SCREENSHOTS.glob("*.png")):
        shutil.copyfile(path, shots / path.name)

    for stale in site.glob("manifest-*.webmanifest"):
        stale.unlink()
    made = language_manifests(site)
    if (site / "files.json").is_file():
        name_by_content(site, made)
    else:
        name_manifests(site, made)

    # A single language's fonts come only to a page in that language, so they stay out of the
    # offline list; the languages' own names come to every page after its first frame. So does
    # the module of a page in another language than English: offline, such a page takes the
    # English one, which holds the same code (its first frame then waits for the second part).
    alone = set()
    if (site / "files.json").is_file():
        listed = json.loads((site / "files.json").read_text())
        alone = {sent for code, files_of in listed.get("fonts", {}).items() if code != "names" for sent in files_of}
        alone |= set(listed.get("langCode", []))
    files = []
    for rel, path in served_files(site):
        if rel in alone:
            continue
        body = path.read_bytes()
        files.append({"name": rel, "bytes": len(body), "sha256": hashlib.sha256(body).hexdigest()})
    worker_code = (WEB / "sw.js").read_text()
    # A new worker is a new version too, even with the same files.
    version = hashlib.sha256((worker_code + "".join(f["name"] + f["sha256"] for f in files)).encode()).hexdigest()[:16]
    build = {"version": version, "files": files}
    # The module a page in another language takes: its sizes for the loading bar, and for the
    # worker such a page registers (sw.js?code=lang), which caches it in place of the English
    # pair, the file each replaces.
    if (site / "files.json").is_file():
        english = {name.split(".")[0]: name for name in json.loads((site / "files.json").read_text())["files"]
                   if name.endswith(".wasm")}
        build["alone"] = []
        for name in json.loads((site / "files.json").read_text()).get("langCode", []):
            body = (site / name).read_bytes()
            build["alone"].append({"name": name, "bytes": len(body), "sha256": hashlib.sha256(body).hexdigest(),
                                   "replaces": english.get(name.split(".")[0])})
        # and each language's own catalogue and fonts, for that worker (BUILD.languages).
        def entry(path):
            body = path.read_bytes()
            return {"name": path.name, "bytes": len(body), "sha256": hashlib.sha256(body).hexdigest()}
        build["languages"] = {}
        for mo in sorted(site.glob("lang-*.mo")):
            build["languages"].setdefault(mo.name[len("lang-"):].split(".")[0], []).append(entry(mo))
        for code, files_of in json.loads((site / "files.json").read_text()).get("fonts", {}).items():
            if code != "names":
                build["languages"].setdefault(code, []).extend(entry(site / sent) for sent in sorted(files_of))
    # A build that splits its data names the scripts of the later parts in its own files.json.
    split = site / "files.json"
    if split.is_file():
        later = json.loads(split.read_text()).get("later")
        if isinstance(later, list) and all(isinstance(name, str) for name in later):
            build["later"] = later
    text = json.dumps(build, indent=1)
    # The list is itself cached, so a page always reads the list of the version it runs.
    (site / "offline.json").write_text(text + "\n")
    build["files"].append({"name": "offline.json", "bytes": len(text) + 1,
                           "sha256": hashlib.sha256((text + "\n").encode()).hexdigest()})
    worker = "self.TWOFOLD_BUILD = " + json.dumps(build) + ";\n" + worker_code
    (site / "sw.js").write_text(worker)
    if (site / "files.json").is_file():
        compress(site / "offline.json")
        compress(site / "sw.js")
    total = sum(f["bytes"] for f in files)
    print(f"web: offline version {version}: {len(build['files'])} files, {total} bytes")


if __name__ == "__main__":
    main()

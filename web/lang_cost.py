#!/usr/bin/env python3
"""What the languages cost an English page: the bytes it waits for before its first frame
(brotli, as sent), built from this tree as it is and from a copy with the language feature
taken out, side by side, with the ratio; and what a Japanese page waits for beside them.

  web/lang_cost.py [--record] [--out DIR]

Each build is a copy of the tree's files (tracked and new ones, as they are now) in
DIR/with and DIR/without (default build-lang-cost/), built by scripts/web. --record also
remakes each copy's own web/first_funcs.txt (web/test/first_funcs.mjs) and builds it again,
so each module's first part keeps what its own starts run; without it both use the tree's list
(a function taken out is simply not there). The copy without the feature is for measuring only:
English words read straight from the code, no language set up or chosen, no Options row, no
fallback faces, blanks-only line breaking, no page script for the language, no catalogue, font
or manifest named in the page, one pair of module parts (the module preloaded from the head). A change that makes one of its cuts miss stops this script there.
"""
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def cut(tree, path, old, new):
    full = os.path.join(tree, path)
    with open(full) as f:
        text = f.read()
    if old not in text:
        sys.exit(f"lang_cost: {path} no longer has {old[:70]!r}; update the cut")
    with open(full, "w") as f:
        f.write(text.replace(old, new, 1))


def without_languages(tree):
    c = "src/platform/lang/catalog.cpp"
    cut(tree, c, "const char* tr(const char* msgid) { return untranslated() ? msgid : lookup(msgid, msgid); }",
        "const char* tr(const char* msgid) { return msgid; }\n"
        "const char* trn(const char* s, const char* p, long long n) { return n == 1 ? s : p; }\n"
        "const char* trc(const char*, const char* m) { return m; }\n#if 0")
    cut(tree, c, "std::string fill(", "#endif\nstd::string fill(")
    cut(tree, c, "std::string shownNumber(long long value) {\n",
        "std::string shownNumber(long long value) {\n  return std::to_string(value);\n")
    cut(tree, c, "std::string spokenNumber(long long value) {\n",
        "std::string spokenNumber(long long value) {\n  return grouped(value, \",\");\n")
    cut(tree, "src/screens/language_choice.cpp", "void start(Engine& engine) {\n",
        "void start(Engine& engine) {\n  return;\n")
    o = "src/scenes/options_scene.cpp"
    cut(tree, o, "  right.emplace_back(&buildLanguageRow(", "  if ((false)) right.emplace_back(&buildLanguageRow(")
    cut(tree, o, "  layout.cards.emplace_back(languages);\n", "")
    r = "src/platform/sdl/sdl_renderer.cpp"
    cut(tree, r, "std::vector<TTF_Font*> SdlRenderer::fallbacksFor(const std::string& text, TTF_Font* primary, int pixels) {\n",
        "std::vector<TTF_Font*> SdlRenderer::fallbacksFor(const std::string& text, TTF_Font* primary, int pixels) {\n"
        "  if ((true)) return {};\n")
    cut(tree, r, "void SdlRenderer::fontsChanged() {\n", "void SdlRenderer::fontsChanged() {\n  if ((true)) return;\n")
    cut(tree, "src/platform/render/line_breaks.cpp", "std::vector<size_t> lineBreaks(std::string_view text) {",
        "std::vector<size_t> lineBreaks(std::string_view text) {\n  std::vector<size_t> o;\n"
        "  for (size_t i = 1; i < text.size(); ++i) if (text[i - 1] == ' ' && text[i] != ' ') o.push_back(i);\n"
        "  return o;\n}\nstd::vector<size_t> lineBreaksUnused(std::string_view text);\n"
        "std::vector<size_t> lineBreaksUnused(std::string_view text) {")
    m = "web/main_web.cpp"
    cut(tree, m, "    LanguageSetup& language = engine.service<LanguageSetup>();",
        "    if ((true)) return;\n    LanguageSetup& language = engine.service<LanguageSetup>();")
    cut(tree, m, "void followLanguage() {\n", "void followLanguage() {\n  if ((true)) return;\n")
    cut(tree, m, "  if (first) EM_ASM(Module.twofoldFetchFont && Module.twofoldFetchFont('names'));\n", "")
    cut(tree, m, 'extern "C" EMSCRIPTEN_KEEPALIVE void twofold_fonts_arrived() {', "void twofold_fonts_arrived_unused() {")
    cut(tree, m, 'extern "C" EMSCRIPTEN_KEEPALIVE void twofold_language_arrived(int ok) {',
        "void twofold_language_arrived_unused(int ok) {")
    w = "web/CMakeLists.txt"
    cut(tree, w, '  "SHELL:--pre-js ${WEB}/lang.js"\n', "")
    cut(tree, w, ",'_twofold_fonts_arrived'", "")
    cut(tree, w, '            --others "${WEB}/first_funcs_lang.txt" ', "            ")
    cut(tree, w, "option(TWOFOLD_WERROR \"Make warnings in our own code errors\" ON)",
        "option(TWOFOLD_WERROR \"Make warnings in our own code errors\" OFF)")
    # The page: English alone, no catalogue, no manifest of another language.
    path = os.path.join(tree, "web/shell.js")
    with open(path) as f:
        s = f.read()
    a, b = s.index("  // ---- the language ----"), s.index("  canvas.addEventListener('contextmenu'")
    s = (s[:a] + "  function tr(english) { return english; }\n  var gameLanguages = false, startLanguage = 'en';\n"
         "  var query = new URLSearchParams(location.search);\n\n" + s[b:])
    with open(path, "w") as f:
        f.write(s)
    p = "web/pack.py"
    cut(tree, p, '    name_fonts(os.path.join(out, "index.html"), fonts, font_digest)\n', "")
    cut(tree, p, '        f.write(page.replace("</head>", meta + "</head>", 1))', "        f.write(page)")
    cut(tree, "web/package_app.py", '    for mo in sorted(site.glob("lang-*.mo")):', "    for mo in []:")


def copy_tree(dest):
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                            capture_output=True, check=True).stdout.decode().split("\0")
    shutil.rmtree(dest, ignore_errors=True)
    for rel in listed:
        if rel and os.path.isfile(os.path.join(ROOT, rel)):
            os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, rel), os.path.join(dest, rel))
    modules = os.path.join(ROOT, "web/test/node_modules")
    if os.path.isdir(modules):
        os.symlink(os.path.realpath(modules), os.path.join(dest, "web/test/node_modules"))


def run(tree, log, *command):
    with open(log, "a") as f:
        if subprocess.run(list(command), cwd=tree, stdout=f, stderr=subprocess.STDOUT).returncode != 0:
            sys.exit(f"lang_cost: {' '.join(command)} failed in {tree}; see {log}")


def build(tree, record):
    log = os.path.join(tree, "..", os.path.basename(tree) + ".log")
    open(log, "w").close()
    run(tree, log, "nice", "scripts/web")
    if record:
        run(tree, log, "nice", "node", "web/test/first_funcs.mjs")
        run(tree, log, "nice", "scripts/web")


def first_frame(site):
    """Each file an English page waits for before its first frame, with its brotli size: the
    page, its own script and style, the module's script, the first part of the module and the
    Menu's data. Then what a Japanese page waits for besides: its catalogue and fonts."""
    with open(os.path.join(site, "files.json")) as f:
        listed = json.load(f)
    own_code = listed.get("langCode", [])  # the module a page in another language takes
    names = sorted(n for n in os.listdir(site) if n not in own_code)
    english = []
    for prefix, ext in (("index", ".html"), ("shell.", ".js"), ("shell.", ".css"), ("index.", ".js"),
                        ("index.", ".wasm"), ("index.", ".data")):
        english += [n for n in names if n.startswith(prefix) and n.endswith(ext)]
    japanese = [n for n in names if n.startswith("lang-ja.") and n.endswith(".mo")]
    japanese += sorted(listed.get("fonts", {}).get("ja", {}))
    japanese += [n for n in own_code if n.startswith("index.")]

    def sent(name):
        return os.path.getsize(os.path.join(site, name + ".br"))
    out = {n: sent(n) for n in english}, {n: sent(n) for n in japanese}
    # A Japanese page takes its own first part in place of the English one.
    for n in english:
        if own_code and n.startswith("index.") and n.endswith(".wasm"):
            out[1][n] = -out[0][n]
    return out


def kind(name):
    """A file's name without its hash: index.2f5e6227d352.wasm -> index.wasm."""
    parts = name.split(".")
    return ".".join(p for p in parts if not (len(p) == 12 and all(c in "0123456789abcdef" for c in p)))


def main():
    args = sys.argv[1:]
    record = "--record" in args
    out = os.path.join(ROOT, "build-lang-cost")
    if "--out" in args:
        out = os.path.abspath(args[args.index("--out") + 1])
    os.makedirs(out, exist_ok=True)
    sites = {}
    for variant in ("without", "with"):
        tree = os.path.join(out, variant)
        copy_tree(tree)
        if variant == "without":
            without_languages(tree)
        print(f"lang_cost: building {variant} the languages in {tree}", flush=True)
        build(tree, record)
        sites[variant] = first_frame(os.path.join(tree, "build-web", "site"))
    (bare, _), (full, japanese) = sites["without"], sites["with"]
    kinds = sorted({kind(n) for n in list(bare) + list(full)})
    by_kind = [({kind(n): v for n, v in d.items()}) for d in (bare, full)]
    print("lang_cost: bytes before an English page's first frame (brotli), first_funcs "
          + ("recorded for each" if record else "the tree's"))
    print(f"  {'file':<16} {'without':>9} {'with':>9} {'more':>7}")
    for k in kinds:
        a, b = by_kind[0].get(k, 0), by_kind[1].get(k, 0)
        print(f"  {k:<16} {a:>9} {b:>9} {b - a:>+7}")
    a, b = sum(bare.values()), sum(full.values())
    print(f"  {'English':<16} {a:>9} {b:>9} {b - a:>+7}   ratio {b / a:.4f} (goal: at most 5000 more)")
    j = sum(japanese.values())
    print(f"  Japanese page: {b + j} ({', '.join(f'{kind(n)} {v}' for n, v in japanese.items())}): "
          f"{j:+} over English (goal: at most 120000 more)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Where the browser's first download goes: the module's code by library and the first data's
bytes by folder, from a finished `scripts/web` build.

    web/module_bytes.py [build-web] [--top N]   (--top: also the N largest functions of each library)

The module is linked once more into a scratch folder with --emit-symbol-map (the build's own
module is left alone), so every function's body in the code section gets its name; names are
sorted into libraries by their prefixes. Sizes are raw bytes; brotli sizes are of the whole file.
"""
import collections
import os
import re
import shlex
import subprocess
import sys
import tempfile

LIBRARIES = [
    ("libc++abi demangler", r"itanium_demangle|__cxa_demangle"),
    ("libc++ streams, locales", r"std::__2::(basic_(i|o|io)stream|basic_(string|file)buf|basic_streambuf|basic_ios|"
     r"ios_base|locale|ctype|num_get|num_put|codecvt|money|time_get|time_put|messages|numpunct|collate|__num_get|"
     r"__num_put|__stdinbuf|__stdoutbuf|basic_filebuf|basic_ostringstream|basic_istringstream|basic_stringstream|"
     r"moneypunct|__money|__time|__codecvt|use_facet|has_facet|__do_str|__scan_keyword|__check_grouping|__cloc|"
     r"__widen|__narrow)|ios_base|std::__2::cout|std::__2::cerr"),
    ("nlohmann-json", r"nlohmann"),
    ("SQLite", r"sqlite3|^(vdbe|btree|pager|yy_|walIndex|unix|pcache|where|expr|select|resolve|lookupName|codeCompare|"
     r"allocateBtreePage|patternCompare|balance|moveToChild|fkey|trigger|vacuum|parse|Vdbe|Btree|Pager|Wal|wal|"
     r"memjrnl)"),
    ("Box2D", r"^b2|b2[A-Z]"),
    ("FreeType", r"^(FT_|ft_|tt_|TT_|af_|cff|ps_|t1_|T1_|pfr|psh|sfnt|gray_|Ft|tt[a-z_]|FT[A-Z]|Load_Glyph|"
     r"load_truetype_glyph)"),
    ("libwebp", r"^(WebP|VP8|ALPH|Vp8|Dither|Emit|ApplyAlpha|DoFilter|Vertical|Horizontal|Gradient|Transform|Rescaler|"
     r"DecodeImage|ReadHuffman|ProcessRows|ExtractAlpha|Predictor|Add[A-Z]|Yuv|Upsample|FancyUpsampler|"
     r"ReadTransform|DecodeInto|ParseHeaders|HuffmanTables|BuildHuffman|AllocateInternalBuffers|FinishRow)"),
    ("SDL2_ttf", r"^TTF_"),
    ("SDL2_image (and its PNG writer)", r"^(IMG_|img|tdefl|tinfl|mz_|png_|stbi)"),
    ("stb_vorbis", r"stb_vorbis|^(vorbis|codebook|imdct|start_decoder|decode_residue|get_window|inverse_mdct|draw_line|"
     r"predict_point|setup_|compute_|crc32|getn|get8|get32|next_segment|start_page|maybe_start|decode_packet|"
     r"do_floor|residue)"),
    ("SDL2", r"^(SDL_|Emscripten_|GLES2_|SW_|Blit|SDL|GL_|emscripten_|SW|sw|Map|Convert_|HandleAudioProcess|"
     r"EMSCRIPTENAUDIO|Emscripten|OFFSCREEN|egl|SetDrawState|IsMacResource|CustomSetup)"),
    ("libc++, other", r"^(std::|__cxa|__cxxabiv1|operator new|operator delete|__gxx|_Unwind|__cxx|void std::|"
     r"bool std::|unsigned long std::|int std::)"),
    ("the game", r"twofold::|^(main|twofold_)"),
    ("libc, libm", r"^(__|mem|str|v?f?s?n?printf|fmt_|pop_arg|fwrite|fputs|fflush|fopen|fclose|fseek|ftell|fread|"
     r"malloc|free|realloc|calloc|emmalloc|qsort|wcs|mbr|wc|ato|strto|frexp|scalbn|pow|log|exp|sin|cos|tan|sqrt|"
     r"floor|ceil|fmod|round|lround|time|gmtime|localtime|mktime|getenv|isatty|write|read|open|close|stat|fstat|"
     r"lseek|abort|exit|_Exit|atexit|pthread|sbrk|getpid|clock|nanosleep|fcntl|ioctl|tolower|toupper|is[a-z]+$|"
     r"sscanf|vsscanf|puts|fputc|putc|getc|fgetc|ungetc|ferror|feof|setvbuf|rand|srand|bsearch|hypot|ldexp|modf|"
     r"fabs|rint|trunc|copysign|fma)"),
]


def brotli_size(path):
    out = subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True, check=True).stdout
    return len(out)


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def relink_with_names(build, scratch):
    line = subprocess.run(["ninja", "-C", build, "-t", "commands", "twofold_web"], capture_output=True, text=True,
                          check=True).stdout.strip().splitlines()[-1]
    # The link alone (the module's split runs after it), and the module whole.
    line = line.removeprefix(": && ").split(" && ")[0]
    args = [a for a in shlex.split(line) if a != "-sSPLIT_MODULE"]
    out = args.index("-o")
    args[out + 1] = os.path.join(scratch, "index.html")
    args.append("--emit-symbol-map")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    env.setdefault("EM_CACHE", os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                                            "twofold", "emscripten-cache"))
    subprocess.run(args, cwd=build, env=env, check=True, capture_output=True)
    return os.path.join(scratch, "index.wasm"), os.path.join(scratch, "index.html.symbols")


def main():
    args = sys.argv[1:]
    top = 0
    if "--top" in args:
        at = args.index("--top")
        top = int(args[at + 1])
        del args[at:at + 2]
    build = os.path.abspath(args[0] if args else "build-web")
    with tempfile.TemporaryDirectory() as scratch:
        wasm, symbols = relink_with_names(build, scratch)
        names = {}
        for line in open(symbols):
            index, _, name = line.rstrip("\n").partition(":")
            names[int(index)] = unescape(name)
        sections = subprocess.run(["wasm-objdump", "-h", wasm], capture_output=True, text=True, check=True).stdout
        code = subprocess.run(["wasm-objdump", "-x", "-j", "Code", wasm], capture_output=True, text=True,
                              check=True).stdout
        print(f"module {os.path.getsize(wasm)} bytes ({brotli_size(wasm)} brotli), by section:")
        for m in re.finditer(r"^\s*(\w+) start=\S+ end=\S+ \(size=(0x[0-9a-f]+)\)", sections, re.M):
            print(f"  {m.group(1):10s} {int(m.group(2), 16):9d}")
    bodies = [(int(i), int(s)) for i, s in re.findall(r"func\[(\d+)\] size=(\d+)", code)]
    by = collections.Counter()
    count = collections.Counter()
    largest = collections.defaultdict(list)
    for index, size in bodies:
        name = names.get(index, "?")
        library = next((lib for lib, rx in LIBRARIES if re.search(rx, name)), "unsorted")
        by[library] += size
        count[library] += 1
        largest[library].append((size, name))
    total = sum(by.values())
    print(f"code: {total} bytes of function bodies in {len(bodies)} functions, by library:")
    for library, size in by.most_common():
        names_ = ", ".join(n.split("(")[0][:40] for _, n in sorted(largest[library], reverse=True)[:3])
        print(f"  {library:32s} {size:8d} {100 * size / total:5.1f} %  {count[library]:5d} functions  ({names_})")
        for fsize, fname in sorted(largest[library], reverse=True)[:top]:
            print(f"      {fsize:8d}  {fname[:100]}")

    first = os.path.join(build, "data", "first")
    if os.path.isdir(first):
        folders = collections.Counter()
        for root, _, files in os.walk(first):
            for f in files:
                rel = os.path.relpath(os.path.join(root, f), first)
                folders[rel.split(os.sep)[0] if os.sep in rel else rel] += os.path.getsize(os.path.join(root, f))
        print(f"the Menu's data (data/first): {sum(folders.values())} bytes, by folder:")
        for folder, size in folders.most_common():
            print(f"  {folder:32s} {size:8d}")


if __name__ == "__main__":
    main()

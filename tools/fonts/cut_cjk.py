#!/usr/bin/env python3
"""Cuts Debian's Noto Sans CJK Bold down to the characters the catalogues use.

  cut_cjk.py COLLECTION PO_DIR OUT_DIR

For each of Japanese, Simplified Chinese and Korean whose catalogue (PO_DIR/<code>.po) is there,
writes OUT_DIR/NotoSansCJK-Bold-<code>.ttf from that language's face of the collection (its own
shapes of the Han characters), holding every character its translations use that the game's
own face lacks, and the common CJK marks. A cut no longer wanted is removed. The game draws the
other letters with its own face, so nothing else is kept: of the layout features only kerning
(the face is chosen per language already, and the others, vertical and alternate forms, would
pull in as many glyphs again). The outlines become TrueType ones: the browser's FreeType has
only the TrueType driver (web/prefix.sh), and the desktop's draws either.
"""
import os
import re
import subprocess
import sys

# Every language is offered in its own name (lang::languages() in src/platform/lang/catalog.cpp),
# so the names of the CJK ones are drawn in every language: each cut has them, and a cut of
# them alone (NotoSansCJK-Bold-names.ttf) serves the other languages. (web/pack.py cuts the
# game's face for the others, Русский.)
AUTONYMS = "Русский 日本語 简体中文 한국어"
# The collection's faces: Japanese, Korean, Simplified Chinese.
FACES = {"ja": 0, "ko": 1, "zh_CN": 2}
# The common CJK marks (the ideographic space, comma and full stop, brackets, the wave dash, the
# middle dot and the long vowel mark), whatever a catalogue uses today.
ALWAYS = set(range(0x3000, 0x3003 + 1)) | set(range(0x3008, 0x3011 + 1)) | {0x301C, 0x30FB, 0x30FC}


def unquote(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


def translations(path):
    """Every msgstr of a .po file, continuation lines joined."""
    texts, current = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            m = re.match(r'^msgstr(\[\d+\])?\s+"(.*)"$', line)
            if m:
                if current is not None:
                    texts.append(current)
                current = unquote(m.group(2))
            elif current is not None and line.startswith('"') and line.endswith('"'):
                current += unquote(line[1:-1])
            else:
                if current is not None:
                    texts.append(current)
                current = None
    if current is not None:
        texts.append(current)
    return texts


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    collection, po_dir, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    names = {ord(c) for c in AUTONYMS if ord(c) >= 0x2E80}
    cut(collection, 0, names, os.path.join(out_dir, "NotoSansCJK-Bold-names.ttf"))
    for code, face in FACES.items():
        po = os.path.join(po_dir, code + ".po")
        out = os.path.join(out_dir, "NotoSansCJK-Bold-" + code + ".ttf")
        if not os.path.isfile(po):
            if os.path.exists(out):
                os.remove(out)
            continue
        wanted = set(ALWAYS) | names
        for text in translations(po):
            wanted.update(ord(c) for c in text if ord(c) >= 0x2E80)
        cut(collection, face, wanted, out)


def cut(collection, face, wanted, out):
    unicodes = ",".join("U+%04X" % c for c in sorted(wanted))
    subprocess.run([sys.executable, "-m", "fontTools.subset", collection, "--font-number=%d" % face,
                    "--unicodes=" + unicodes, "--layout-features=kern", "--no-hinting", "--desubroutinize",
                    "--output-file=" + out + ".cut"], check=True, stderr=subprocess.DEVNULL)
    to_truetype(out + ".cut", out)
    os.remove(out + ".cut")


def to_truetype(source, out):
    """The face with its cubic (CFF) outlines made quadratic (glyf), within a unit of the em."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont, newTable
    font = TTFont(source)
    order = font.getGlyphOrder()
    shapes = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(shapes)
        shapes[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    for table in ("CFF ", "VORG", "vhea", "vmtx"):  # the vertical ones: text runs across only
        if table in font:
            del font[table]
    glyf.compile(font)
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            font["hmtx"][name] = (font["hmtx"][name][0], glyph.xMin)
    font["maxp"] = maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 1 if field == "maxZones" else 0)
    post = font["post"]
    post.formatType = 3.0  # no glyph names: nothing reads them
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\000\001\000\000"
    font.save(out)


if __name__ == "__main__":
    main()

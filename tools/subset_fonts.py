#!/usr/bin/python3
"""Cuts the UI's fonts down to the glyphs the game can show, for the web page.

    subset_fonts.py OUT_DIR FONT.ttf... --texts FOLDER...

Keeps every character found in the files under the FOLDERs (the resource tree's windows,
templates and tables, the game's sources with their texts), the digits and the whole of Latin-1,
and a few typographic marks; drops hinting (the UI's rasteriser ignores it) and every layout table
but the kerning the UI reads. Run by the web build at each build, so the subset follows the texts.
Each font is written to OUT_DIR under its own name. Needs fontTools (Debian: python3-fonttools).
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_FILES = (".json", ".txt", ".cpp", ".h")
# Latin-1 (printable), and the marks a text may take from a keyboard's autocorrection.
BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0xFFFD}


def text_characters(folders):
    found = set()
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                    found.update(ord(c) for c in f.read() if c >= " ")
    return found


def main(argv):
    if "--texts" not in argv or argv.index("--texts") < 3:
        sys.exit(__doc__)
    cut = argv.index("--texts")
    out_dir, fonts, folders = argv[1], argv[2:cut], argv[cut + 1:]
    wanted = BASE | text_characters(folders)
    os.makedirs(out_dir, exist_ok=True)
    for path in fonts:
        # The font's own time stamp, not the clock's: the same texts give the same bytes.
        font = TTFont(path, recalcTimestamp=False)
        cmap = font.getBestCmap()
        # (Characters the font never had, such as the CJK of log lines, it lacks in full too.)
        missing = len([c for c in wanted if c not in cmap])
        options = subset.Options()
        options.hinting = False
        options.legacy_kern = True
        options.layout_features = ["kern"]
        options.notdef_outline = True
        options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
        options.drop_tables += ["FFTM"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(c for c in wanted if c in cmap))
        subsetter.subset(font)
        out = os.path.join(out_dir, os.path.basename(path))
        font.save(out)
        print("subset_fonts: %s: %d characters (%d of the texts' not in the font), %d -> %d bytes" % (
            os.path.basename(path), len(wanted) - missing, missing, os.path.getsize(path),
            os.path.getsize(out)))


if __name__ == "__main__":
    main(sys.argv)

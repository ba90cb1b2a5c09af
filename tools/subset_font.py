#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show, for the browser build.

    python3 tools/subset_font.py FONT OUT SOURCE_DIR...

Kept: printable ASCII, Latin-1, the common punctuation and symbols (dashes, quotes,
ellipsis, bullet, multiplication sign, arrows), and every other character written in the
content and the game's sources under SOURCE_DIR (raw or as a \\uXXXX escape), so a new
caption with a new letter brings its glyph with it. Outlines only: hinting is dropped
(stb_truetype never reads it); kerning stays.
"""
import os
import re
import sys

from fontTools import subset

ALWAYS = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2028)) | \
    set(range(0x2030, 0x203B)) | set(range(0x2190, 0x2194)) | {0x20AC, 0x2122, 0x2212, 0x2605, 0x2606}
TEXT_FILES = (".json", ".cpp", ".h")
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters_in(dirs):
    found = set()
    for top in dirs:
        for root, _, files in os.walk(top):
            for name in files:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    text = f.read()
                found.update(ord(c) for c in text if ord(c) >= 0x80)
                for short, long in ESCAPE.findall(text):
                    found.add(int(short or long, 16))
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    font, out, dirs = argv[0], argv[1], argv[2:]
    wanted = ALWAYS | characters_in(dirs)
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["kern"]
    options.notdef_outline = True
    options.name_IDs = ["*"]
    face = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(face)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    subset.save_font(face, out, options)
    print(f"subset_font: {len(wanted)} characters, {os.path.getsize(font)} -> {os.path.getsize(out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

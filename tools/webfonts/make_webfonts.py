#!/usr/bin/python3
"""Web fonts for the browser edition: the DejaVu faces the desktop maps the
window fonts to, cut down to the letters the windows can show, as one CSS
file of @font-face rules with the fonts inside (data: addresses), so that the
one-file page needs nothing from outside.

    make_webfonts.py --fonts DIR --out fonts.css SOURCE...

The letters are every printable ASCII character (the read-outs are numbers),
the Czech alphabet, and every other character in the given window sources
(their UTF-8 texts).
"""
import argparse
import base64
import io
import os
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont

# CSS family, weight, file: the stand-ins the desktop uses for
# "MS Sans Serif"/"Microsoft Sans Serif" (condensed) and "Tahoma".
FACES = [
    ("Zorbelin Sans Condensed", 400, "DejaVuSansCondensed.ttf"),
    ("Zorbelin Sans Condensed", 700, "DejaVuSansCondensed-Bold.ttf"),
    ("Zorbelin Sans", 400, "DejaVuSans.ttf"),
    ("Zorbelin Sans", 700, "DejaVuSans-Bold.ttf"),
]


CZECH = "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž"


def letters(sources):
    chars = {chr(c) for c in range(0x20, 0x7F)} | set(CZECH)
    for path in sources:
        with open(path, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    return "".join(sorted(chars))


def cut(font_path, text):
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # keeps the licence and copyright records
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a build stamp of FontForge's
    font = TTFont(font_path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    missing = [c for c in text if ord(c) not in font.getBestCmap()]
    out = io.BytesIO()
    font.flavor = "woff2"
    font.save(out)
    return out.getvalue(), missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", required=True, help="folder of the DejaVu .ttf files")
    parser.add_argument("--out", required=True, help="CSS file to write")
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()
    text = letters(args.sources)
    rules = []
    for family, weight, name in FACES:
        data, missing = cut(os.path.join(args.fonts, name), text)
        if missing:
            sys.exit(f"make_webfonts: {name} has no glyph for {''.join(missing)!r}")
        rules.append(
            "@font-face { font-family: '%s'; font-weight: %d; font-style: normal;\n"
            "  src: url(data:font/woff2;base64,%s) format('woff2'); }\n"
            % (family, weight, base64.b64encode(data).decode("ascii")))
    # Written beside the target and renamed, so a failed run leaves no half file.
    folder = os.path.dirname(os.path.abspath(args.out))
    with tempfile.NamedTemporaryFile("w", dir=folder, delete=False, encoding="ascii") as f:
        f.write("/* DejaVu fonts (Bitstream Vera licence), cut to the letters of Zorbelin's windows. */\n")
        f.write("".join(rules))
        temp = f.name
    os.chmod(temp, 0o644)
    os.replace(temp, args.out)


if __name__ == "__main__":
    main()

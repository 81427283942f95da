#!/usr/bin/python3
"""The browser page's own words in every language, from the compiled
catalogs, as a script the page carries inside:

    page_texts.py --out texts.js --sources SHELL PAGE_JS -- CODE=FILE.mo ...

It defines ZbLanguages (code and the language's own name, Czech first) and
ZbTexts (per code, the translation of each catalog text that the given page
sources quote). The page never asks the browser's language: it speaks Czech
unless a language is chosen.
"""
import argparse
import gettext
import json
import os
import sys
import tempfile

CZECH_NAME = "Čeština"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("catalogs", nargs="*", help="CODE=FILE.mo")
    args = parser.parse_args()
    quoted = ""
    for path in args.sources:
        with open(path, encoding="utf-8") as f:
            quoted += f.read()
    languages = [["cs", CZECH_NAME]]
    texts = {}
    for item in args.catalogs:
        code, _, path = item.partition("=")
        with open(path, "rb") as f:
            catalog = gettext.GNUTranslations(f)._catalog
        languages.append([code, catalog.get(CZECH_NAME, code)])
        texts[code] = {k: v for k, v in sorted(catalog.items())
                       if isinstance(k, str) and k and ('"%s"' % k in quoted or ">%s<" % k in quoted)}
    script = ("var ZbLanguages = %s;\nvar ZbTexts = %s;\n"
              % (json.dumps(languages, ensure_ascii=False), json.dumps(texts, ensure_ascii=False)))
    # Written beside the target and renamed, so a failed run leaves no half file.
    folder = os.path.dirname(os.path.abspath(args.out))
    with tempfile.NamedTemporaryFile("w", dir=folder, delete=False, encoding="utf-8") as f:
        f.write(script)
    os.replace(f.name, args.out)


if __name__ == "__main__":
    sys.exit(main())

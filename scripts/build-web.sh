#!/usr/bin/env bash
# Builds the browser edition with Debian's emscripten (the web preset) into
# build-web/ and prints the path of the program's one file,
# build-web/zorbelin.html (beside it the browser tests' pages,
# zorbelin-test.html and zorbelin-field.html, which are not to be shipped).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ./test.sh has installed everything already.
[ -n "${ZORBELIN_DEPS_DONE:-}" ] || "$top/scripts/ensure-deps.sh" desktop web
# Debian's emscripten finds its JavaScript modules there when the machine's
# node is not Debian's own (the preset says so too, for cmake run by hand).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
"$top/scripts/build.sh" web
page="$top/build-web/zorbelin.html"
echo "$page ($(stat -c %s "$page") bytes)"

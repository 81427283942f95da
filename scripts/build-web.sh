#!/usr/bin/env bash
# Builds the browser edition with Debian's emscripten (the web preset) into
# build-web/ and prints what it made: for now the test page that runs one
# model and paints its field (build-web/zorbelin-field.html).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/ensure-deps.sh"
# Debian's emscripten finds its JavaScript modules there when the machine's
# node is not Debian's own (the preset says so too, for cmake run by hand).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
"$top/scripts/build.sh" web
page="$top/build-web/zorbelin-field.html"
echo "$page ($(stat -c %s "$page") bytes)"

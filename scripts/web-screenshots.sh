#!/usr/bin/env bash
# Screenshots of the nine windows in the browser edition (docs/web-*.png),
# taken by the browser test as it walks the four roads in headless Chromium,
# and of the teacher's lab in the page (docs/web-lab-*.png), taken by the
# lab's browser test as it measures.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/build-web.sh" >/dev/null
"$top/scripts/build.sh" default >/dev/null
node "$top/web/tests/program-in-browser.mjs" "$top/build-web/zorbelin.html" \
    "$top/build-web/zorbelin-test.html" "$top/build/bin/zorbelin-lab" --shots "$top/docs"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
node "$top/web/tests/lab-in-browser.mjs" "$top/build-web/zorbelin.html" \
    "$top/build/bin/zorbelin-lab" --shots "$shots" >/dev/null
for shot in empty brownian field bad-cs; do
    cp "$shots/lab-$shot.png" "$top/docs/web-lab-$shot.png"
done

#!/usr/bin/env bash
# The pictures and icons in assets/ are exactly what the picture generator
# makes of them now: a change to what it draws with (the crystal's forces, the
# icon's drawing) cannot leave the shipped pictures behind unseen.
# Usage: pictures_regenerate.sh GENERATOR ASSETS_DIR
set -euo pipefail
generator=$1
assets=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp "$assets/icon.svg" "$out/"
QT_QPA_PLATFORM=offscreen "$generator" "$out" >/dev/null
status=0
for file in microscope.jpg brown.jpg glasses.jpg force.jpg stm.jpg \
            icons/zorbelin-{16,24,32,48,64,128,256}.png; do
    if ! cmp -s "$out/$file" "$assets/$file"; then
        echo "assets/$file differs from what tools/pictures makes (tools/pictures/generate.sh)"
        status=1
    fi
done
exit $status

#!/usr/bin/env bash
# Rebuilds the asset generator and repaints the pictures and icons in assets/.
# An optional argument limits it to pictures whose file name starts with it
# ("icon" for the icons).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$top"
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target zorbelin_asset_generator -- -j2
QT_QPA_PLATFORM=offscreen build/bin/zorbelin_asset_generator "$top/assets" "$@"

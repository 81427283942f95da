#!/usr/bin/env bash
# Configures (once) and builds a preset quietly; prints the log only on failure.
set -euo pipefail
preset=${1:-default}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
dir=build
[ "$preset" = default ] || dir="build-$preset"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
cmake --build --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }

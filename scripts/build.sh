#!/usr/bin/env bash
# Configures (once) and builds a preset quietly; prints the log only on failure.
set -euo pipefail
preset=${1:-default}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
dir=build
[ "$preset" = default ] || dir="build-$preset"
# A compiler cache makes the second and later builds (asan beside default,
# a fresh clone on the same machine) mostly cache hits.
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # Checkouts in different folders share the cache.
    export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
cmake --build --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }

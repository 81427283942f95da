#!/usr/bin/env bash
# Configures and builds a preset quietly; prints the log only on failure.
#   scripts/build.sh default|program|asan|portable|arm64|…
set -euo pipefail
preset=${1:-default}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
# A compiler cache makes the second and later builds (asan beside default,
# a fresh clone on the same machine) mostly cache hits.
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # Checkouts in different folders share the cache.
    export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Configuring every time applies the preset's cache variables again, so a
# changed preset (or ./run.sh's program-only build before ./test.sh in the
# same tree) never leaves a stale cache; on an unchanged tree it takes seconds.
cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }

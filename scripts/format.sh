#!/usr/bin/env bash
# Formats every C++ source the way the Formatted test checks it (the same
# list of files: tests/layers/CheckFormat.cmake).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake -DSOURCE_DIR="$top" -DCLANG_FORMAT="$(command -v clang-format)" -DFIX=ON \
    -P "$top/tests/layers/CheckFormat.cmake"

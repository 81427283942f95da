#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/ensure-deps.sh"
"$top/scripts/build.sh" default
cd "$top"
ctest --preset default -j2 "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/ensure-deps.sh"
"$top/scripts/build.sh" default
"$top/scripts/build.sh" asan
cd "$top"
ctest --preset default -j2 "$@"
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# LeakSanitizer checks every test process as it ends.
ctest --preset asan -j2 "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/ensure-deps.sh"
"$top/scripts/build.sh" default
"$top/scripts/build.sh" asan
# The software extended type on x86-64, and the models cross-built for arm64.
"$top/scripts/build.sh" portable
"$top/scripts/build.sh" arm64
cd "$top"
ctest --preset default -j2 "$@"
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# LeakSanitizer checks every test process as it ends.
ctest --preset asan -j2 "$@"
# Every test again with the software extended type: the same bits as the x87.
ctest --preset portable -j2 "$@"
# The model tests and the run table on arm64, under qemu-user.
ctest --preset arm64 -j2 "$@"

#!/usr/bin/env bash
# Builds the crystal-step fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it.
#
#   fuzz/run.sh [SECONDS] [libFuzzer options...]     (default 600 seconds)
#
# The working corpus is build-fuzz/corpus, seeded from fuzz/corpus (a small
# set kept from earlier runs; the kept regression inputs are large, slow
# crystals and would drag the run). A crashing input is written to
# build-fuzz/crashes/;
# minimise it (crystal_step_fuzzer -minimize_crash=1 -runs=10000 FILE) and
# keep it in fuzz/corpus-regressions/, where the regression test in the
# normal build replays it. libFuzzer's last line gives runs and seconds.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
shift || true
"$top/scripts/ensure-deps.sh"
"$top/scripts/build.sh" fuzz
fuzzer="$top/build-fuzz/bin/crystal_step_fuzzer"
work="$top/build-fuzz"
mkdir -p "$work/corpus" "$work/crashes"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/" "$@" \
    "$work/corpus" "$top/fuzz/corpus"

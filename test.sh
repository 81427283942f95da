#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of every preset; goes
# on after a failure, prints one summary and exits non-zero if anything failed.
#   ./test.sh [ctest options…]      e.g. ./test.sh -L unit
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"
"$top/scripts/ensure-deps.sh" all || exit 1
export ZORBELIN_DEPS_DONE=1

summary=()
passed=0
failed=0
start=$(date +%s)
build() # preset
{
    local s=$(date +%s)
    if "$top/scripts/build.sh" "$1"; then
        echo "built $1 in $(($(date +%s) - s)) s"
        return 0
    fi
    summary+=("$1: the build failed")
    failed=$((failed + 1))
    return 1
}
run_tests() # preset dir [ctest options…]
{
    local preset=$1 dir=$2 out s=$(date +%s)
    shift 2
    out=$(mktemp)
    ctest --preset "$preset" -j2 "$@" 2>&1 | tee "$out"
    local line n_failed n_total
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n1)
    rm -f "$out"
    if [ -z "$line" ]; then
        summary+=("$preset: ctest ran no test")
        failed=$((failed + 1))
        return
    fi
    n_failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    n_total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + n_total - n_failed))
    failed=$((failed + n_failed))
    if [ "$n_failed" -eq 0 ]; then
        summary+=("$preset: $n_total passed ($(($(date +%s) - s)) s)")
    else
        summary+=("$preset: $n_failed of $n_total failed: $(tr '\n' ' ' <"$dir/Testing/Temporary/LastTestsFailed.log" | sed -E 's/[0-9]+://g')")
    fi
}

# The browser pages first: the default build's tests open them.
s=$(date +%s)
if "$top/scripts/build-web.sh" >/dev/null; then
    echo "built web in $(($(date +%s) - s)) s"
else
    summary+=("web: the build failed")
    failed=$((failed + 1))
fi
build default && run_tests default build "$@"
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# LeakSanitizer checks every test process as it ends. Its preset leaves out
# what the sanitizers add nothing to: the packaging checks, the stress
# driver's own minimiser, and three of the four window managers (openbox
# stays, beside the real program under the sanitizers).
build asan && run_tests asan build-asan "$@"
# The models with the software extended type on x86-64, compared with the
# x87 bit for bit: the model tests and the run table, with no window around
# them (the windows only pass the models' bits on).
build portable && run_tests portable build-portable "$@"
# The model tests and the run table on arm64, under qemu-user; the exhaustive
# offset checks take every eighth offset there (all of them natively).
build arm64 && run_tests arm64 build-arm64 "$@"

echo
echo "Summary ($(($(date +%s) - start)) s):"
printf '  %s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of every preset; goes
# on after a failure, prints one summary and exits non-zero if anything failed.
#   ./test.sh [ctest options…]      e.g. ./test.sh -L unit
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"
start=$(date +%s)

# What the x86-64 trees need is installed first; the rest (emscripten, the
# arm64 toolchain and qemu, Chromium, the window managers, the package
# checks) installs while those trees build: dpkg keeps about one core busy.
ready=$(mktemp -u)
"$top/scripts/ensure-deps.sh" --ready "$ready" desktop test -- all &
deps=$!
until [ -e "$ready" ]; do
    if ! kill -0 "$deps" 2>/dev/null; then
        [ -e "$ready" ] && break
        wait "$deps"
        exit 1
    fi
    sleep 1
done
rm -f "$ready"
export ZORBELIN_DEPS_DONE=1
first_packages=$(($(date +%s) - start))

declare -A result=() built=() took=()
passed=0
failed=0
build() # preset
{
    local s=$(date +%s)
    if "$top/scripts/build.sh" "$1"; then
        took[$1]=$(($(date +%s) - s))
        echo "built $1 in ${took[$1]} s"
        built[$1]=1
        return 0
    fi
    result[$1]="the build failed"
    failed=$((failed + 1))
    return 1
}
run_tests() # preset dir [ctest options…]
{
    local preset=$1 dir=$2 out s=$(date +%s)
    shift 2
    [ -n "${built[$preset]:-}" ] || return
    out=$(mktemp)
    ctest --preset "$preset" -j2 "$@" 2>&1 | tee "$out"
    local line n_failed n_total
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n1)
    rm -f "$out"
    if [ -z "$line" ]; then
        result[$preset]="ctest ran no test"
        failed=$((failed + 1))
        return
    fi
    n_failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    n_total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + n_total - n_failed))
    failed=$((failed + n_failed))
    if [ "$n_failed" -eq 0 ]; then
        result[$preset]="$n_total passed (built in ${took[$preset]} s, tested in $(($(date +%s) - s)) s)"
    else
        result[$preset]="$n_failed of $n_total failed: $(tr '\n' ' ' <"$dir/Testing/Temporary/LastTestsFailed.log" | sed -E 's/[0-9]+://g')"
    fi
}

# While the rest installs: the trees that need only the first packages. The
# portable tree's tests need nothing more, so they run at once.
build default
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# LeakSanitizer checks every test process as it ends. Its preset leaves out
# what the sanitizers add nothing to: the packaging checks, the stress
# driver's own minimiser, and three of the four window managers (openbox
# stays, beside the real program under the sanitizers).
build asan
# The models with the software extended type on x86-64, compared with the
# x87 bit for bit: the model tests and the run table, with no window around
# them (the windows only pass the models' bits on).
build portable && run_tests portable build-portable "$@"

s=$(date +%s)
if wait "$deps"; then
    result[install]="the first packages in $first_packages s, the rest $(($(date +%s) - start)) s from the start ($(($(date +%s) - s)) s waited)"
    echo "install: ${result[install]}"
else
    result[install]="installing the other packages failed (apt's messages above)"
    failed=$((failed + 1))
fi

# The browser pages next: the default build's tests open them.
s=$(date +%s)
if "$top/scripts/build-web.sh" >/dev/null; then
    result[web]="built in $(($(date +%s) - s)) s"
    echo "web: ${result[web]}"
else
    result[web]="the build failed"
    failed=$((failed + 1))
fi
# The model tests and the run table on arm64, under qemu-user; the exhaustive
# offset checks take every eighth offset there (all of them natively).
build arm64
# Configured again now that everything is installed, so that the tests
# which need Chromium or clang-format are there; nothing is rebuilt.
for preset in default asan; do
    if [ -n "${built[$preset]:-}" ] && ! "$top/scripts/build.sh" "$preset"; then
        built[$preset]=""
        result[$preset]="the build failed"
        failed=$((failed + 1))
    fi
done
run_tests default build "$@"
run_tests asan build-asan "$@"
run_tests arm64 build-arm64 "$@"

echo
echo "Summary ($(($(date +%s) - start)) s):"
for part in install web default asan portable arm64; do
    [ -z "${result[$part]:-}" ] || echo "  $part: ${result[$part]}"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

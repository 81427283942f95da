#!/usr/bin/env bash
# The desktop program's figures, as bench/RESULTS.md records them: start-up
# (from launch to the main menu on screen), then all four models opened and
# started in turn (each left by "Menu"), and with crystal 2 running at pace the
# program's CPU time over 10 s and its resident memory. On a private Xvfb, no
# window manager. With a baseline the two programs alternate, so that a shared
# machine's moods fall on both. It reports and checks no figure.
#
#   bench/desktop-speed.sh [--rounds N] PROGRAM [BASELINE]
#
# PROGRAM is a built bin/zorbelin with zorbelin-buttons beside it (where the
# buttons are), e.g. build/bin/zorbelin.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=1
if [ "${1:-}" = "--rounds" ]; then
    rounds=${2:-}
    shift 2 || true
fi
usage() {
    echo "usage: bench/desktop-speed.sh [--rounds N] PROGRAM [BASELINE]" >&2
    exit 2
}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || usage
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
for program in "$@"; do
    if [ ! -x "$program" ] || [ ! -x "$(dirname "$program")/zorbelin-buttons" ]; then
        echo "desktop-speed: $program is not a built program with zorbelin-buttons beside it" >&2
        exit 2
    fi
done

export QT_QPA_PLATFORM=xcb
xvfb=
app=
trap 'kill $app $xvfb 2>/dev/null || true; wait 2>/dev/null || true' EXIT
. "$top/tests/e2e/xvfb.sh"
start_xvfb 1100x760x24 >/dev/null || exit 1
tick=$(getconf CLK_TCK)

visible() { xdotool search --onlyvisible --name '^Zorbelin$' 2>/dev/null | wc -l; }
expect() { # count of windows, what
    # Generous: a busy machine can take seconds a window.
    for _ in $(seq 1500); do [ "$(visible)" -eq "$1" ] && return 0; sleep 0.02; done
    echo "desktop-speed: expected $1 windows ($2), see $(visible)" >&2
    exit 1
}
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
buttons=
click() { # name, as zorbelin-buttons gives it
    local x y
    read -r x y < <(awk -v n="$1" '$1 == n {print $2, $3}' <<<"$buttons")
    # No window manager: every window's client area lies at (101, 73).
    xdotool mousemove $((101 + x)) $((73 + y)) click 1
    sleep 0.3
}

measure() { # what, program
    local what=$1 program=$2 t0 t1 c0 c1 tenths rss
    buttons=$("$(dirname "$program")/zorbelin-buttons" 2>/dev/null)
    t0=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    app=$!
    expect 1 "the main menu"
    t1=$(date +%s%N)
    for road in "BitBtn1 Form2 Form3" "BitBtn2 Form4 Form5" "BitBtn3 Form6 Form7" "BitBtn4 Form8 Form9"; do
        read -r button intro sim <<<"$road"
        click "Form1.$button"; expect 2 "the main menu and an introduction"
        click "$intro.BitBtn1"; expect 3 "the main menu, an introduction and a model"
        click "$sim.BitBtn2" # Start
        sleep 1
        [ "$sim" = Form9 ] && break
        click "$sim.BitBtn3"; expect 1 "back at the main menu"
    done
    sleep 4
    c0=$(cpu)
    sleep 10
    c1=$(cpu)
    rss=$(awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$app/status")
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
    tenths=$(((c1 - c0) * 1000 / (10 * tick))) # of a per cent of a core, over 10 s
    echo "$what: start-up $(((t1 - t0) / 1000000)) ms, crystal 2 at pace $((tenths / 10)).$((tenths % 10)) % of a core, resident ${rss} MB"
}

for round in $(seq "$rounds"); do
    if [ $# -eq 2 ]; then
        measure "round $round, baseline" "$2"
        measure "round $round, this" "$1"
    else
        measure "round $round" "$1"
    fi
done

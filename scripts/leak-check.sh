#!/usr/bin/env bash
# Runs the real program, built with the asan preset, on a virtual X display,
# clicks it through all four models with xdotool (open, "Spustit", "Start",
# "Generování", "Menu", leaving each running hidden) and ends it with
# "Konec". AddressSanitizer and UndefinedBehaviorSanitizer watch the whole
# run and LeakSanitizer reports at exit. Non-zero if a window is not where
# the navigation puts it, the program does not end, or a sanitizer reports.
#
#   scripts/leak-check.sh                  builds the asan preset and runs it
#   scripts/leak-check.sh --binary FILE    runs FILE (as the asan tests do)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
--inside) program=$2 ;;
--binary) exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$2" ;;
*)
    "$top/scripts/ensure-deps.sh"
    "$top/scripts/build.sh" asan
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$top/build-asan/bin/zorbelin"
    ;;
esac

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
supp="$top/tests/sanitizers/lsan.supp"
[ -f "$supp" ] && export LSAN_OPTIONS="suppressions=$supp:print_suppressions=1"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Where the buttons are, read from the windows (the tool built beside the
# program): "Form.Control x y" lines.
buttons=$(ASAN_OPTIONS=detect_leaks=0 "$(dirname "$program")/zorbelin-buttons")

"$program" 2>"$log" &
pid=$!
# No window manager: the client area of every window lies at (101, 73).
left=101 top_=73
visible() { xdotool search --onlyvisible --name '^Zorbelin$' 2>/dev/null | wc -l; }
expect() { # count, what
    # Generous: a sanitized build on a busy machine can take seconds a window.
    for _ in $(seq 400); do [ "$(visible)" -eq "$1" ] && return 0; sleep 0.1; done
    echo "leak-check: expected $1 windows ($2), see $(visible)" >&2
    kill "$pid" 2>/dev/null || true
    cat "$log" >&2
    exit 1
}
click() { # a control, then a pause
    local x y
    read -r x y < <(awk -v n="$1" '$1 == n {print $2, $3}' <<<"$buttons")
    xdotool mousemove $((left + x)) $((top_ + y)) click 1
    sleep "${2:-0.4}"
}

expect 1 "the main menu"
# main-menu button, introduction form, simulation form
for road in "BitBtn1 Form2 Form3" "BitBtn2 Form4 Form5" "BitBtn3 Form6 Form7" "BitBtn4 Form8 Form9"; do
    read -r button intro sim <<<"$road"
    click "Form1.$button"; expect 2 "main menu and introduction"
    click "$intro.BitBtn1"; expect 3 "main menu, introduction and simulation"
    click "$sim.BitBtn2" 1.5 # Start
    click "$sim.BitBtn1" 1.0 # Generování while running
    click "$sim.BitBtn3";   expect 1 "back at the main menu"
done
sleep 2                   # all four run hidden
click Form1.BitBtn5 0     # Konec
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "leak-check: the program did not end after Konec" >&2
    kill "$pid"; status=1
fi
wait "$pid" || status=$?
grep -v -e 'XDG_RUNTIME_DIR' "$log" >&2 || true
if grep -q -e 'Sanitizer' -e 'runtime error' "$log"; then status=1; fi
echo "leak-check: exit status $status"
exit "$status"

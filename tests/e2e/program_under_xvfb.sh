#!/usr/bin/env bash
# The real program in a real X server: the main menu appears at (101, 73) with
# its 857 x 604 client area and the caption "Zorbelin"; a click on "Konec"
# ends it with exit code 0. (The close box needs a window manager; the window
# tests send its close request directly.)
# Usage: program_under_xvfb.sh PROGRAM BUTTONS (zorbelin-buttons, where the
# buttons are).
set -euo pipefail
program=$1 buttons=$2
export QT_QPA_PLATFORM=xcb
xvfb=
said=$(mktemp)
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$said"' EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1100x760x24 || exit 1

start() {
    "$program" >/dev/null 2>"$said" &
    app=$!
    # A sanitized build's first start on a busy machine can take over ten seconds.
    for _ in $(seq 400); do
        window=$(xdotool search --onlyvisible --name '^Zorbelin$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && return 0
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    echo "no window appeared; the program said:"
    tail -n 5 "$said"
    exit 1
}
finish() { # waits for the program to end; fails on a non-zero exit or a hang
    for _ in $(seq 100); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app"; code=$?
            [ "$code" -eq 0 ] || { echo "exit code $code"; exit 1; }
            return 0
        fi
        sleep 0.1
    done
    kill "$app"; echo "the program did not end"; exit 1
}

start
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -eq 101 ] && [ "$Y" -eq 73 ] || { echo "main menu at $X,$Y"; exit 1; }
[ "$WIDTH" -eq 857 ] && [ "$HEIGHT" -eq 604 ] || { echo "client area ${WIDTH}x$HEIGHT"; exit 1; }
read -r kx ky < <("$buttons" | awk '$1 == "Form1.BitBtn5" {print $2, $3}')
xdotool mousemove $((101 + kx)) $((73 + ky)) click 1 # "Konec"
finish

echo "ok"

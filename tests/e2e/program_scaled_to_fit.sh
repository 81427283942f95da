#!/usr/bin/env bash
# A scale chosen larger than the screen (QT_SCALE_FACTOR=1.5 on a 1280 x 800
# projector, under openbox): the main menu, its frame included, lies wholly
# on the screen, larger than at scale 1, and a click on "Konec" where the
# scaled window shows it ends the program.
# Usage: program_scaled_to_fit.sh PROGRAM BUTTONS [SCREENSHOT]
set -euo pipefail
program=$1 buttons=$2 screenshot=${3:-}
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5
work=$(mktemp -d)
xvfb= wm= app=
trap 'for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
      for pid in $app $wm $xvfb; do wait "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x800x24 || exit 1
fail() {
    echo "FAIL: $*"
    xdpyinfo >/dev/null 2>&1 || echo "the display $DISPLAY no longer answers"
    [ -n "$wm" ] && ! kill -0 "$wm" 2>/dev/null && echo "openbox has ended"
    [ -s "$work/wm.log" ] && { echo "openbox said:"; tail -n 5 "$work/wm.log"; }
    [ -s "$work/program.log" ] && { echo "the program said:"; tail -n 5 "$work/program.log"; }
    exit 1
}
wait_for() {
    for _ in $(seq $((${3:-5} * 10))); do eval "$1" && return 0; sleep 0.1; done
    fail "$2"
}
launch_openbox() { openbox --sm-disable >"$work/wm.log" 2>&1 & }
start_wm launch_openbox "$work/wm.log" || fail "openbox did not start"

"$program" >/dev/null 2>"$work/program.log" &
app=$!
wait_for '[ -n "$(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n "s/.*# //p")" ]' "no window" 30
menu=$(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p')
wait_for 'xprop -id "$menu" _NET_FRAME_EXTENTS | grep -q =' "openbox did not frame the main menu"
read -r X Y WIDTH HEIGHT < <(xwininfo -id "$menu" | awk -F: '/Absolute upper-left X/ {x = $2}
    /Absolute upper-left Y/ {y = $2} /Width/ {w = $2} /Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}')
read -r left right top bottom <<<"$(xprop -id "$menu" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
echo "main menu: client ${WIDTH}x$HEIGHT at $X,$Y; frame $left $right $top $bottom"
[ "$WIDTH" -gt 857 ] && [ "$HEIGHT" -gt 604 ] || fail "not scaled up at all: ${WIDTH}x$HEIGHT"
[ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] &&
    [ $((X + WIDTH + right)) -le 1280 ] && [ $((Y + HEIGHT + bottom)) -le 800 ] ||
    fail "the main menu reaches off the screen"
[ -z "$screenshot" ] || import -window root "$screenshot"
# "Konec", scaled as the window is.
read -r kx ky < <("$buttons" | awk '$1 == "Form1.BitBtn5" {print $2, $3}')
xdotool mousemove $((X + kx * WIDTH / 857)) $((Y + ky * HEIGHT / 604)) click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "a click on Konec did not end the program"
code=0
wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code"
echo ok

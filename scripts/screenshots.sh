#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real program under Xvfb, driving it
# with xdotool as a user would (needs xvfb, xdotool and imagemagick).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$top/docs}
display=:57
Xvfb $display -screen 0 1100x760x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display
# Client (x, y) of the window at (101, 73) to the screen.
click() { xdotool mousemove $((101 + $1)) $((73 + $2)) click 1; sleep "${3:-1}"; }
road() { # menu button y, intro name, simulation name, start x, menu x, row y, run seconds
    click 72 "$1"; shot "$2"
    click 85 484
    click "$4" "$6" "$7"; shot "$3"
    click "$4" "$6"; click "$5" "$6"
}
# Czech as docs/screenshot-*.png, the other languages as
# docs/screenshot-<code>-*.png; the buttons stand where they do in Czech.
for language in cs en sk; do
    prefix=screenshot-
    [ "$language" = cs ] || prefix=screenshot-$language-
    shot() { import -window root -crop 857x604+101+73 +repage "$out/$prefix$1"; }
    "$top/build/bin/zorbelin" --lang "$language" >/dev/null 2>&1 &
    app=$!
    sleep 2
    shot menu.png
    road 452 intro-brownian.png brownian.png 205 300 556 4
    road 484 intro-diffusion.png diffusion.png 205 300 556 6
    road 516 intro-crystal1.png crystal1.png 197 285 580 10
    road 548 intro-crystal2.png crystal2.png 157 237 580 12
    kill $app
    wait $app 2>/dev/null || true
done

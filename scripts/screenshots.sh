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
# A click on a control of the window at (101, 73), then a pause; where the
# buttons are is read from the windows ("Form.Control x y" lines).
click() {
    local x y
    read -r x y < <(awk -v n="$1" '$1 == n {print $2, $3}' <<<"$buttons")
    xdotool mousemove $((101 + x)) $((73 + y)) click 1
    sleep "${2:-1}"
}
road() { # menu button, intro form, simulation form, intro shot, simulation shot, run seconds
    click "Form1.$1"; shot "$4"
    click "$2.BitBtn1"
    click "$3.BitBtn2" "$6"; shot "$5"
    click "$3.BitBtn2"; click "$3.BitBtn3"
}
# Czech as docs/screenshot-*.png, the other languages as
# docs/screenshot-<code>-*.png.
for language in cs en sk; do
    prefix=screenshot-
    [ "$language" = cs ] || prefix=screenshot-$language-
    shot() { import -window root -crop 857x604+101+73 +repage "$out/$prefix$1"; }
    buttons=$("$top/build/bin/zorbelin-buttons" --lang "$language")
    "$top/build/bin/zorbelin" --lang "$language" >/dev/null 2>&1 &
    app=$!
    sleep 2
    shot menu.png
    road BitBtn1 Form2 Form3 intro-brownian.png brownian.png 4
    road BitBtn2 Form4 Form5 intro-diffusion.png diffusion.png 6
    road BitBtn3 Form6 Form7 intro-crystal1.png crystal1.png 10
    road BitBtn4 Form8 Form9 intro-crystal2.png crystal2.png 12
    kill $app
    wait $app 2>/dev/null || true
done

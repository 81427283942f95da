#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), read back
# from what the window manager publishes (EWMH):
# - every window offers close, move and minimise, never maximise or resize,
#   and openbox draws its maximise button as disabled (which the stock
#   Clearlooks theme draws like an enabled one; a copy of it with disabled
#   buttons in red shows which), a click on it doing nothing;
# - the introduction and simulation windows are modal and owned (transient)
#   by the window below them, so the program has one taskbar entry;
# - activating the main menu while a simulation runs (as its taskbar entry or
#   Alt+Tab does) leaves the simulation on top and active;
# - minimising the simulation minimises the chain, restoring brings it back;
# - "Menu", the close box and Enter on a reopened introduction screen, on all
#   four roads; "Konec" ends the program with exit code 0.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=xcb
ready=$(mktemp)
log=$(mktemp)
obdata=$(mktemp -d)
shot=$obdata/shot.png
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$ready" 2>/dev/null &
xvfb=$!
wm=
app=
cleanup() {
    for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$ready" "$log" "$obdata"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
[ -s "$ready" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$ready")"

context=start
fail() {
    echo "FAIL ($context): $*"
    echo "active window: $(active 2>/dev/null); windows, bottom to top: $(stacking 2>/dev/null)"
    [ -s "$log" ] && { echo "openbox said:"; tail -n 5 "$log"; }
    exit 1
}
# Polls a condition (a shell command) for up to 5 s, or the seconds given.
wait_for() {
    for _ in $(seq $((${3:-5} * 10))); do eval "$1" && return 0; sleep 0.1; done
    fail "$2"
}

# Debian's configuration and theme, except that disabled buttons are red.
mkdir -p "$obdata/themes/Check/openbox-3"
{
    cat /usr/share/themes/Clearlooks/openbox-3/themerc
    for state in active inactive; do
        for button in iconify max close; do
            echo "window.$state.button.$button.disabled.image.color: #ff0000"
        done
    done
} >"$obdata/themes/Check/openbox-3/themerc"
sed 's|<name>Clearlooks</name>|<name>Check</name>|' /etc/xdg/openbox/rc.xml >"$obdata/rc.xml"
XDG_DATA_HOME=$obdata openbox --sm-disable --config-file "$obdata/rc.xml" >"$log" 2>&1 &
wm=$!
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    "openbox did not start" 30
# openbox names its theme a moment after it announces itself.
wait_for '[ "$(xprop -root _OB_THEME 2>/dev/null)" = "_OB_THEME(UTF8_STRING) = \"Check\"" ]' \
    "openbox did not load the test theme"

# EWMH reads.
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','; }
top_window() { stacking | awk '{print $NF}'; }
active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p'; }
count() { echo $#; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*# //p'; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
# Windows a taskbar lists: clients neither transient for another nor skipping it.
taskbar_entries() {
    local n=0 w
    for w in $(clients); do
        [ -z "$(transient_for "$w")" ] && ! wm_state "$w" | grep -q SKIP_TASKBAR && n=$((n + 1))
    done
    echo $n
}
same() { [ "$((16#${1#0x}))" -eq "$((16#${2#0x}))" ]; }

# Absolute position and size of a window's client area: x y width height.
geometry() {
    xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /Width/ {w = $2} /Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}
# The red (disabled) pixels of a window's title bar as a box relative to the
# frame's right edge: "left right width"; empty when there are none.
disabled_buttons() {
    local x y w h left right top
    read -r x y w h <<<"$(geometry "$1")"
    read -r left right top _ <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
    import -window root "$shot"
    convert "$shot" -crop "$((left + w + right))x${top}+$((x - left))+$((y - top))" +repage \
        -fill black +opaque '#ff0000' -format '%@ %w' info: |
        awk '{split($1, b, /[x+]/); if (b[1] > 0 && b[1] < $2) print $2 - b[3], $2 - b[3] - b[1], b[1]}'
}
check_title_bar() { # window, name
    local a d
    a=$(actions "$1")
    for want in CLOSE MOVE MINIMIZE; do
        grep -q "_NET_WM_ACTION_$want" <<<"$a" || fail "$2: no $want in the title bar"
    done
    for unwanted in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        ! grep -q "_NET_WM_ACTION_$unwanted" <<<"$a" || fail "$2: the window manager offers $unwanted"
    done
    # Title layout NLIMC: one disabled button, the middle of the three on the
    # right (the close button is the rightmost, about 16 pixels wide).
    read -r from to width <<<"$(disabled_buttons "$1")"
    [ -n "$width" ] || fail "$2: openbox draws no disabled button, so maximise is enabled"
    [ "$width" -le 16 ] && [ "$to" -gt 16 ] && [ "$from" -le 60 ] ||
        fail "$2: disabled pixels $from..$to from the right edge are not the maximise button alone"
    max_button_x=$((from - width / 2))
}
# A click at (x, y) of a window's client area.
click() {
    local x y
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# The client that appeared over the given list of clients.
new_client() {
    local w
    for w in $(clients); do
        grep -qw "$w" <<<"$1" || { echo "$w"; return; }
    done
}

"$program" >/dev/null 2>&1 &
app=$!
wait_for '[ "$(count $(clients))" -eq 1 ]' "the main menu did not appear" 30
menu=$(clients)
check_title_bar "$menu" "main menu"
# A click on the disabled maximise button leaves the window as it was.
menu_geometry=$(geometry "$menu")
read -r mx my mw _ <<<"$menu_geometry"
xdotool mousemove $((mx + mw + 1 - max_button_x)) $((my - 10)) click 1
sleep 0.3
[ "$(geometry "$menu")" = "$menu_geometry" ] || fail "the maximise button changed the main menu to $(geometry "$menu")"
! wm_state "$menu" | grep -q MAXIMIZED || fail "the maximise button maximised the main menu"
[ -z "$(transient_for "$menu")" ] || fail "the main menu is owned by another window"
[ "$(taskbar_entries)" -eq 1 ] || fail "taskbar entries at start: $(taskbar_entries)"

# Main-menu button y; "Spustit" by click or Enter; "Start" x, "Menu" x, their
# row's y; the way back ("Menu" or the close box).
roads=(
    "452 click 205 301 556 menu"
    "484 enter 205 301 556 closebox"
    "516 click 197 285 580 closebox"
    "548 enter 157 237 580 menu"
)
open_intro() { # menu button y -> intro window
    local before
    before=$(clients)
    click "$menu" 72 "$1"
    wait_for '[ -n "$(new_client "$before")" ]' "no introduction screen"
    new_client "$before"
}
for road in "${roads[@]}"; do
    read -r button start startx menux rowy back <<<"$road"
    context="menu button at y $button, Spustit by $start, back by $back"
    intro=$(open_intro "$button")
    same "$(transient_for "$intro")" "$menu" || fail "introduction not owned by the main menu"
    wm_state "$intro" | grep -q _NET_WM_STATE_MODAL || fail "introduction not modal"
    check_title_bar "$intro" "introduction"
    before=$(clients)
    wait_for 'same "$(active)" "$intro"' "the introduction screen is not active"
    if [ "$start" = click ]; then click "$intro" 85 484; else xdotool key Return; fi
    wait_for '[ -n "$(new_client "$before")" ]' "no simulation window"
    sim=$(new_client "$before")
    same "$(transient_for "$sim")" "$intro" || fail "simulation not owned by its introduction"
    wm_state "$sim" | grep -q _NET_WM_STATE_MODAL || fail "simulation not modal"
    check_title_bar "$sim" "simulation"
    [ "$(taskbar_entries)" -eq 1 ] || fail "taskbar entries with a simulation open: $(taskbar_entries)"

    # "Start", then the main menu activated as a taskbar entry and Alt+Tab do.
    click "$sim" "$startx" $((rowy + 12))
    wmctrl -i -a "$menu"
    sleep 0.3
    wait_for 'same "$(top_window)" "$sim"' "activating the main menu raised it over the simulation"
    wait_for 'same "$(active)" "$sim"' "activating the main menu took the focus from the simulation"
    xdotool key alt+Tab
    sleep 0.3
    wait_for 'same "$(top_window)" "$sim"' "Alt+Tab put the simulation below"

    # Minimising the simulation minimises the chain; the menu brings it back.
    xdotool windowminimize "$sim"
    for w in "$menu" "$intro" "$sim"; do
        wait_for 'wm_state "$w" | grep -q _NET_WM_STATE_HIDDEN' "window $w stayed when the chain was minimised"
    done
    wmctrl -i -a "$menu"
    for w in "$menu" "$intro" "$sim"; do
        wait_for '! wm_state "$w" | grep -q _NET_WM_STATE_HIDDEN' "window $w did not come back"
    done
    wait_for 'same "$(top_window)" "$sim"' "the restored chain has the simulation below"

    if [ "$back" = menu ]; then click "$sim" "$menux" $((rowy + 12)); else wmctrl -i -c "$sim"; fi
    wait_for '[ "$(count $(clients))" -eq 1 ]' "did not return to the main menu"
    wait_for 'same "$(active)" "$menu"' "the main menu is not active after return"

    # Reopened: Enter starts the simulation again.
    intro=$(open_intro "$button")
    wait_for 'same "$(active)" "$intro"' "the reopened introduction screen is not active"
    before=$(clients)
    xdotool key Return
    wait_for '[ -n "$(new_client "$before")" ]' "Enter on the reopened introduction screen did not start the simulation"
    sim=$(new_client "$before")
    wait_for 'same "$(active)" "$sim"' "the simulation is not active"
    click "$sim" "$menux" $((rowy + 12))
    wait_for '[ "$(count $(clients))" -eq 1 ]' "did not return to the main menu"
done

click "$menu" 61 580 # "Konec"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end"
code=0
wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code"
echo ok

#!/usr/bin/env bash
# The real program under a window manager schools run (openbox, xfwm4, icewm
# or fluxbox, started here on Xvfb), driven as a user would and read back
# from what the window manager publishes (EWMH, ICCCM):
# - every window offers close, move and minimise, never maximise or resize
#   (openbox: its maximise button is drawn disabled, in a copy of Debian's
#   theme whose disabled buttons are red, and a click on it does nothing);
# - the introduction and simulation windows are modal, owned by the window
#   below them and off the taskbar: one taskbar entry all along;
# - activating a window below the running simulation (a click on the main
#   menu, wmctrl -a on the main menu or the introduction, the taskbar's
#   request, Alt+Tab) leaves the simulation on top, active and with the
#   keyboard, and the keys work there;
# - full-screen, maximise and resize requests (by EWMH and by the window
#   manager's keys, twice over for full screen) leave every window at its
#   size and the chain stacked in order on the screen;
# - minimising one window of the chain minimises all, restoring one
#   restores all with the simulation on top and active;
# - the four roads there and back ("Menu", the close box, Enter), the title
#   bars read on the first;
# - closing the main menu while a simulation runs ends the program, 0.
# Usage: program_under_wm.sh WM PROGRAM BUTTONS [SHOTS_DIR]
#   BUTTONS prints where the windows' buttons are (zorbelin-buttons);
#   SHOTS_DIR, if given, receives screenshots of the screen along the way.
set -euo pipefail
wm_name=$1 program=$2 buttons=$3 shots=${4:-}
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
log=$work/wm.log shot=$work/shot.png
xvfb=
wm=
app=
cleanup() {
    for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
    # Xvfb gone before the next test's asks for a display: a server still
    # shutting down removes the socket of the display number reused.
    for pid in $app $wm $xvfb; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x800x24 || exit 1
# The window managers keep their settings under the home folder.
export HOME=$work/home
mkdir -p "$HOME"

context="$wm_name, start"
# To stderr: it may be called where the output is a function's value.
fail() {
    {
        echo "FAIL ($context): $*"
        echo "active window: $(active 2>/dev/null) ($(xprop -id "$(active)" WM_CLASS 2>/dev/null | sed 's/.*= //'))"
        echo "windows, bottom to top: $(stacking 2>/dev/null)"
        [ -z "${chain:-}" ] ||
            echo "on the screen, bottom to top: $(chain_on_screen)$(size_states | tr '\n' ' ')"
        [ -s "$log" ] && { echo "$wm_name said:"; tail -n 5 "$log"; }
        [ -s "$work/program.log" ] && { echo "the program said:"; tail -n 5 "$work/program.log"; }
    } >&2
    exit 1
}
# Polls a condition (a shell command) for up to 5 s, or the seconds given.
wait_for() {
    local i
    for ((i = 0; i < ${3:-5} * 20; i++)); do eval "$1" && return 0; sleep 0.05; done
    fail "$2"
}

# Where the buttons are, in client coordinates: at[Form1.BitBtn3]="x y".
declare -A at
while read -r name x y; do at[$name]="$x $y"; done < <("$buttons")
[ -n "${at[Form1.BitBtn5]:-}" ] || fail "$buttons printed no button positions"

# EWMH and ICCCM reads. The program's clients are the windows it made (the
# X server gives each client its own range of ids): fluxbox lists its own.
all_clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ',' || true; }
id_range() { echo $(($1 & ~0x1fffff)); }
program_window() {
    local w
    for w in $(all_clients); do
        [ "$(xprop -id "$w" _NET_WM_PID | sed -n 's/.* = //p')" = "$app" ] && echo "$w" && return
    done
}
ours=
clients() {
    local w
    for w in $(all_clients); do [ "$(id_range "$w")" != "$ours" ] || echo "$w"; done
}
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','; }
top_window() { stacking | awk '{print $NF}'; }
active() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \([0-9a-fx]*\).*/\1/p'; }
focused() { printf '0x%x' "$(xdotool getwindowfocus)"; }
count() { echo $#; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*# //p'; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
# What a taskbar lists: the clients that do not skip it.
taskbar_entries() {
    local n=0 w
    for w in $(clients); do ! wm_state "$w" | grep -q SKIP_TASKBAR && n=$((n + 1)); done
    echo $n
}
same() { [ "$((16#${1#0x}))" -eq "$((16#${2#0x}))" ]; }
# Absolute position and size of a window's client area: x y width height.
geometry() {
    xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /Width/ {w = $2} /Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}
size() { geometry "$1" | awk '{print $3 "x" $4}'; }
# A click on a control of a window: click WINDOW Form.Control, or at x y.
click() {
    local x y point
    if [ $# -eq 2 ]; then point=${at[$2]}; else point="$2 $3"; fi
    read -r x y _ _ <<<"$(geometry "$1")"
    read -r px py <<<"$point"
    xdotool mousemove $((x + px)) $((y + py)) click 1
}
# The client that appeared over the given list of clients.
new_client() {
    local w
    for w in $(clients); do
        grep -qw "$w" <<<"$1" || { echo "$w"; return; }
    done
}
snapshot() { [ -z "$shots" ] || import -window root "$shots/$wm_name-$1.png"; }

launch_wm() {
case $wm_name in
openbox)
    # Debian's configuration and theme, except that disabled buttons are red.
    mkdir -p "$work/themes/Check/openbox-3"
    {
        cat /usr/share/themes/Clearlooks/openbox-3/themerc
        for state in active inactive; do
            for button in iconify max close; do
                echo "window.$state.button.$button.disabled.image.color: #ff0000"
            done
        done
    } >"$work/themes/Check/openbox-3/themerc"
    sed 's|<name>Clearlooks</name>|<name>Check</name>|' /etc/xdg/openbox/rc.xml >"$work/rc.xml"
    XDG_DATA_HOME=$work openbox --sm-disable --config-file "$work/rc.xml" >"$log" 2>&1 &
    ;;
xfwm4)
    # xfwm4 reads its settings from xfconfd over a session bus of its own.
    dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$log" 2>&1 &
    ;;
icewm) icewm >"$log" 2>&1 & ;;
fluxbox)
    # No wallpaper: fbsetbg finds no program for it on Xvfb and says so in a
    # window of its own.
    mkdir -p "$HOME/.fluxbox"
    echo "background: none" >"$HOME/.fluxbox/overlay"
    fluxbox >"$log" 2>&1 &
    ;;
*) fail "unknown window manager" ;;
esac
}
start_wm launch_wm "$log" || fail "$wm_name did not start"
if [ "$wm_name" = openbox ]; then
    # openbox names its theme a moment after it announces itself.
    wait_for '[ "$(xprop -root _OB_THEME 2>/dev/null)" = "_OB_THEME(UTF8_STRING) = \"Check\"" ]' \
        "openbox did not load the test theme"
fi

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
# xfwm4 gives a dialog no minimise button; icewm offers resizing and maximising a window of fixed size
# (which the program refuses, see below).
check_title_bar() { # window, name
    local a wanted=CLOSE,MOVE,MINIMIZE unwanted=MAXIMIZE_HORZ,MAXIMIZE_VERT,RESIZE
    a=$(actions "$1")
    [ "$wm_name/$2" != xfwm4/introduction ] && [ "$wm_name/$2" != xfwm4/simulation ] ||
        wanted=CLOSE,MOVE
    [ "$wm_name" != icewm ] || unwanted=
    for want in ${wanted//,/ }; do
        grep -q "_NET_WM_ACTION_$want" <<<"$a" || fail "$2: no $want in the title bar"
    done
    for not in ${unwanted//,/ }; do
        ! grep -q "_NET_WM_ACTION_$not" <<<"$a" || fail "$2: $wm_name offers $not"
    done
    [ "$wm_name" = openbox ] || return 0
    # Title layout NLIMC: one disabled button, the middle of the three on the
    # right (the close button is the rightmost, about 16 pixels wide).
    read -r from to width <<<"$(disabled_buttons "$1")"
    [ -n "$width" ] || fail "$2: openbox draws no disabled button, so maximise is enabled"
    [ "$width" -le 16 ] && [ "$to" -gt 16 ] && [ "$from" -le 60 ] ||
        fail "$2: disabled pixels $from..$to from the right edge are not the maximise button alone"
    max_button_x=$((from - width / 2))
}
check_chain_window() { # window, owner, name
    same "$(transient_for "$1")" "$2" || fail "$3 not owned by the window below it"
    wm_state "$1" | grep -q _NET_WM_STATE_MODAL || fail "$3 not modal"
    [ "$(taskbar_entries)" -eq 1 ] || fail "taskbar entries with $3 open: $(taskbar_entries)"
}
# The simulation on top, active (by the window manager's word) and holding
# the keyboard (by the X server's).
sim_on_top() { # what was done
    wait_for 'same "$(top_window)" "$sim"' "after $1 the simulation is not on top"
    wait_for '[ "$(chain_stacking)" = "$chain " ]' "after $1 the windows are stacked $(chain_stacking)"
    wait_for 'same "$(active)" "$sim"' "after $1 the simulation is not the active window"
    wait_for 'same "$(focused)" "$sim"' "after $1 the keyboard is not the simulation's"
}
# The chain's windows as the X server stacks their frames, bottom to top:
# the window manager's list (_NET_CLIENT_LIST_STACKING) may say otherwise
# (fluxbox, with the simulation behind its introduction).
chain_on_screen() { # "window WxH" for each, bottom to top
    # The tree lists the root's children top first, each followed by the
    # windows inside it (a client inside its frame).
    xwininfo -root -tree 2>/dev/null | awk -v chain="$chain" '
        BEGIN { n = split(chain, windows, " "); for (i = 1; i <= n; i++) wanted[windows[i]] = 1 }
        $1 in wanted {
            for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, g, /[+-]/); break }
            found[++count] = $1 " " g[1]
        }
        END { for (i = count; i >= 1; i--) printf "%s ", found[i] }'
}
chain_stacking() { chain_on_screen | awk '{ for (i = 1; i <= NF; i += 2) printf "%s ", $i }'; }
# Returns once the window manager has handled every request sent before: it
# handles them in order, and all four publish the number of desktops, which
# a request here changes back and forth.
desktops() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p'; }
desktops_wanted=
wm_handled() {
    desktops_wanted=$((${desktops_wanted:-$(desktops)} ^ 1))
    wmctrl -n "$desktops_wanted"
    wait_for '[ "$(desktops)" = "$desktops_wanted" ]' "$wm_name did not handle a request for $desktops_wanted desktops"
}
# After a request to the window manager: once it has handled it, every
# window of the chain is back at its size and the chain stacked in order,
# and so it stays once the window manager has handled what the program asked
# of it in turn.
size_states() { local w; for w in $chain; do wm_state "$w"; done | grep -o 'FULLSCREEN\|MAXIMIZED_[A-Z]*' || true; }
keeps_size() { # what was done
    local holds='[ "$(chain_on_screen)" = "$expected_screen" ] && [ -z "$(size_states)" ]'
    wm_handled
    wait_for "$holds" "after $1 the windows are not at their sizes in order"
    wm_handled
    eval "$holds" || fail "after $1 the windows did not stay at their sizes in order"
}

"$program" >/dev/null 2>"$work/program.log" &
app=$!
wait_for '[ -n "$(program_window)" ]' "the main menu did not appear" 30
menu=$(program_window)
ours=$(id_range "$menu")
[ "$(count $(clients))" -eq 1 ] || fail "the program shows $(count $(clients)) windows at start"
wait_for '[ "$(size "$menu")" = 857x604 ]' "the main menu is $(size "$menu")"
check_title_bar "$menu" "main menu"
if [ "$wm_name" = openbox ]; then
    # A click on the disabled maximise button leaves the window as it was.
    menu_geometry=$(geometry "$menu")
    read -r mx my mw _ <<<"$menu_geometry"
    xdotool mousemove $((mx + mw + 1 - max_button_x)) $((my - 10)) click 1
    sleep 0.3
    [ "$(geometry "$menu")" = "$menu_geometry" ] || fail "the maximise button changed the main menu to $(geometry "$menu")"
    ! wm_state "$menu" | grep -q MAXIMIZED || fail "the maximise button maximised the main menu"
fi
[ -z "$(transient_for "$menu")" ] || fail "the main menu is owned by another window"
[ "$(taskbar_entries)" -eq 1 ] || fail "taskbar entries at start: $(taskbar_entries)"
snapshot menu

open_intro() { # main-menu button -> intro window
    local before
    before=$(clients)
    click "$menu" "$1"
    wait_for '[ -n "$(new_client "$before")" ]' "no introduction screen"
    new_client "$before"
}
start_simulation() { # intro window, "click" or "enter", intro form -> simulation window
    local before shown=$1
    before=$(clients)
    wait_for 'same "$(active)" "$shown"' "the introduction screen is not active"
    if [ "$2" = click ]; then click "$1" "$3.BitBtn1"; else xdotool key Return; fi
    wait_for '[ -n "$(new_client "$before")" ]' "no simulation window"
    new_client "$before"
}

# The four roads: main-menu button, introduction and simulation forms,
# "Spustit" by click or Enter, back by "Menu" or the close box; the first
# reopened, where Enter starts the simulation again.
roads=(
    "Form1.BitBtn1 Form2 Form3 click menu"
    "Form1.BitBtn2 Form4 Form5 enter closebox"
    "Form1.BitBtn3 Form6 Form7 click closebox"
    "Form1.BitBtn4 Form8 Form9 enter menu"
)
for road in "${roads[@]}"; do
    read -r button introform simform start back <<<"$road"
    context="$wm_name, $button, Spustit by $start, back by $back"
    intro=$(open_intro "$button")
    check_chain_window "$intro" "$menu" "the introduction"
    [ "$button" != Form1.BitBtn1 ] || check_title_bar "$intro" "introduction"
    sim=$(start_simulation "$intro" "$start" "$introform")
    check_chain_window "$sim" "$intro" "the simulation"
    [ "$button" != Form1.BitBtn1 ] || check_title_bar "$sim" "simulation"
    wait_for 'same "$(active)" "$sim"' "the simulation is not active"
    if [ "$back" = menu ]; then click "$sim" "$simform.BitBtn3"; else wmctrl -i -c "$sim"; fi
    wait_for '[ "$(count $(clients))" -eq 1 ]' "did not return to the main menu"
    wait_for 'same "$(active)" "$menu"' "the main menu is not active after return"
    [ "$button" = Form1.BitBtn1 ] || continue
    intro=$(open_intro "$button")
    wait_for 'same "$(active)" "$intro"' "the reopened introduction screen is not active"
    sim=$(start_simulation "$intro" enter "$introform")
    wait_for 'same "$(active)" "$sim"' "Enter on the reopened introduction did not start the simulation"
    click "$sim" "$simform.BitBtn3"
    wait_for '[ "$(count $(clients))" -eq 1 ]' "did not return to the main menu"
done

# Crystal 1 running, as a pupil leaves it.
context="$wm_name, crystal 1 running"
intro=$(open_intro Form1.BitBtn3)
sim=$(start_simulation "$intro" click Form6)
chain="$menu $intro $sim"
click "$sim" Form7.BitBtn2 # "Start"
sim_on_top "Start"
expected_screen="$menu 857x604 $intro 857x604 $sim 857x604 "
[ "$(chain_on_screen)" = "$expected_screen" ] || fail "the windows are (bottom to top) $(chain_on_screen)"
snapshot running

# Activation of the windows below: the main menu moved to show its right
# part beside the simulation and clicked there, wmctrl -a, a taskbar's
# request, Alt+Tab.
wmctrl -i -r "$menu" -e 0,350,100,-1,-1
wait_for '[ "$(geometry "$menu" | cut -d" " -f1)" -ge 350 ]' "the main menu did not move"
click "$menu" 780 300
sim_on_top "a click on the main menu"
snapshot click-on-menu
for w in "$menu" "$intro"; do
    wmctrl -i -a "$w"
    sim_on_top "wmctrl -a on window $w"
    xdotool windowactivate "$w" 2>/dev/null || true
    sim_on_top "the taskbar's activation of window $w"
done
xdotool key alt+Tab
sim_on_top "Alt+Tab"
[ "$(taskbar_entries)" -eq 1 ] || fail "taskbar entries: $(taskbar_entries)"

# The size holds against every request, twice over for full screen (which
# some window managers put the other windows of the chain above for).
size_windows=("$sim" "$menu") size_keys=(alt+F11 alt+F11 alt+F10)
for w in "${size_windows[@]}"; do
    wmctrl -i -r "$w" -b add,fullscreen
    keeps_size "a full-screen request for window $w"
    wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
    keeps_size "a maximise request for window $w"
    xdotool windowsize "$w" 1000 700
    keeps_size "resizing window $w to 1000x700"
done
for keys in "${size_keys[@]}"; do
    wmctrl -i -a "$sim"
    sim_on_top "activating the simulation"
    xdotool key "$keys"
    keeps_size "$keys on the simulation"
done
sim_on_top "the size requests"
snapshot size-requests

# Minimising one window, the simulation first as a pupil would, minimises
# the chain; restoring one restores it. (xfwm4 gives a dialog no minimise
# button, but minimises one when asked, as a taskbar or a key may.)
minimise_from=("$sim" "$menu")
for w in "${minimise_from[@]}"; do
    xdotool windowminimize "$w"
    for v in $chain; do wait_for 'iconic "$v"' "minimising $w left window $v on the screen"; done
    wmctrl -i -a "$menu"
    for v in $chain; do wait_for '! iconic "$v"' "window $v did not come back"; done
    sim_on_top "restoring the chain minimised by window $w"
done
snapshot restored

# The keys reach the simulation: Tab from "Stop" to "Menu", Space.
xdotool key Tab space
wait_for '[ "$(count $(clients))" -eq 1 ]' "Tab and Space on the simulation did not return to the main menu"
wait_for 'same "$(active)" "$menu"' "the main menu is not active after return"

# Closing the main menu while a simulation runs ends the program.
context="$wm_name, closing the main menu"
intro=$(open_intro Form1.BitBtn4)
sim=$(start_simulation "$intro" click Form8)
click "$sim" Form9.BitBtn2
wmctrl -i -c "$menu"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "closing the main menu did not end the program"
code=0
wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code"
echo ok

# Sourced by the X tests: start_xvfb WxHxD starts a private Xvfb on a display
# number it picks itself, exports DISPLAY and sets $xvfb to its pid. The
# caller kills and waits for $xvfb on exit.
#
# The display is only taken once a client has connected to it: a server of
# another test that is still shutting down can remove the socket of the
# number just reused, and the next client then finds no display. Such a
# server is left and another one started.
start_xvfb() {
    local screen=$1 ready attempt number
    ready=$(mktemp)
    for attempt in 1 2 3; do
        : >"$ready"
        Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$ready" 2>/dev/null &
        xvfb=$!
        for _ in $(seq 300); do
            [ -s "$ready" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        number=$(head -n1 "$ready")
        if [ -n "$number" ]; then
            for _ in $(seq 50); do
                if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                    rm -f "$ready"
                    export DISPLAY=":$number"
                    return 0
                fi
                kill -0 "$xvfb" 2>/dev/null || break
                sleep 0.1
            done
        fi
        echo "Xvfb (try $attempt) did not answer on display :${number:-?}; starting another" >&2
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    done
    rm -f "$ready"
    xvfb=
    echo "Xvfb did not start"
    return 1
}

# start_wm LAUNCH LOG: calls LAUNCH, a function that starts a window manager
# in the background with its output to LOG, and waits until the manager
# announces itself; sets $wm to its pid. A display taken a moment ago has
# refused a first client on a loaded host, though it answered before and
# after: a manager that could not open it is started again, twice at most.
# Returns 1 if none announced itself within 30 s.
start_wm() {
    local launch=$1 log=$2 attempt
    for attempt in 1 2 3; do
        "$launch"
        wm=$!
        for _ in $(seq 300); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$wm" 2>/dev/null && return 1
        grep -qiE "display|xserver" "$log" || return 1
        wait "$wm" 2>/dev/null || true
        echo "the window manager (try $attempt) could not open $DISPLAY; starting it again" >&2
    done
    return 1
}

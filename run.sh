#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zorbelin.
#   ./run.sh          the desktop program
#   ./run.sh --web    the browser edition: builds build-web/zorbelin.html,
#                     prints its path and opens it when a browser is there
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" = --web ]; then
    "$top/scripts/build-web.sh"
    page="$top/build-web/zorbelin.html"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
        xdg-open "$page" >/dev/null 2>&1 &
    fi
    exit 0
fi
"$top/scripts/ensure-deps.sh" desktop
"$top/scripts/build.sh" program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found; to run without one: xvfb-run -s '-screen 0 1280x800x24' ./run.sh" >&2
    exit 1
fi
# Qt wants a private runtime directory; sessions without one (a root shell,
# xvfb-run) get the one Qt would pick, made quietly.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec "$top/build/bin/zorbelin" "$@"

#!/usr/bin/env bash
# Installs the Debian packages of packages.txt that are missing for the
# purposes given (desktop, web, test; "all" for every one); silent when none are.
#   scripts/ensure-deps.sh desktop web
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -gt 0 ] || set -- all
list="$here/packages.txt"
declare -A asked=()
for purpose in "$@"; do
    if [ "$purpose" != all ] && ! grep -qx "\[$purpose\]" "$list"; then
        echo "ensure-deps: no purpose '$purpose' in $list" >&2
        exit 2
    fi
    asked[$purpose]=1
done
wanted=()
section=""
while IFS= read -r line; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] || continue
    if [[ "$line" == \[*\] ]]; then
        section=${line:1:-1}
        continue
    fi
    [ -n "${asked[all]:-}${asked[$section]:-}" ] && wanted+=("$line")
done <"$list"
missing=()
for p in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ "$status" == ii* ]] || missing+=("$p")
done
web=""
[ -n "${asked[all]:-}${asked[web]:-}" ] && web=1
# npm installs the page's packages below; Debian's nodejs comes without it
# (NodeSource's brings its own).
[ -n "$web" ] && ! command -v npm >/dev/null && missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages (${missing[*]}); installing them needs root or sudo, and neither is here." >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # apt is quiet when it works; when it fails, its own words are what helps.
    if ! $sudo apt-get update -qq >"$log" 2>&1 ||
        ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
        cat "$log" >&2
        echo "Installing the packages failed (apt's messages above)." >&2
        exit 1
    fi
fi

# The npm packages the browser edition carries inside (gifenc), exactly as
# web/package-lock.json pins them; again only when the lock has changed.
if [ -n "$web" ]; then
    pkg="$here/../web"
    stamp="$pkg/node_modules/.zorbelin-installed-lock"
    if ! cmp -s "$pkg/package-lock.json" "$stamp"; then
        echo "Installing the page's npm packages (web/package-lock.json)"
        if ! (cd "$pkg" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
            echo "npm ci failed (its messages above)." >&2
            exit 1
        fi
        cp "$pkg/package-lock.json" "$stamp"
    fi
fi

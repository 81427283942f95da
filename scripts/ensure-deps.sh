#!/usr/bin/env bash
# Installs the Debian packages of packages.txt that are missing for the
# purposes given (desktop, web, test, tools; "all" for every one); silent when
# none are.
#   scripts/ensure-deps.sh desktop web
#   scripts/ensure-deps.sh --ready FILE desktop test -- all
# The second form installs the purposes before "--", creates FILE, then
# installs the rest of the purposes after it: ./test.sh builds the first trees
# while the rest installs (dpkg keeps about one core busy; the compiler takes
# the other). The check for root and apt's index update happen once.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/packages.txt"
ready=""
if [ "${1:-}" = --ready ]; then
    ready=$2
    shift 2
fi
[ $# -gt 0 ] || set -- all
declare -A first=() later=()
stage=first
for purpose in "$@"; do
    if [ "$purpose" = -- ]; then
        stage=later
        continue
    fi
    if [ "$purpose" != all ] && ! grep -qx "\[$purpose\]" "$list"; then
        echo "ensure-deps: no purpose '$purpose' in $list" >&2
        exit 2
    fi
    if [ $stage = first ]; then first[$purpose]=1; else later[$purpose]=1; fi
done

# The packages of the purposes asked, in packages.txt's order, each once:
# those of the first purposes, then the others.
wanted_first=()
wanted_later=()
section=""
while IFS= read -r line; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] || continue
    if [[ "$line" == \[*\] ]]; then
        section=${line:1:-1}
        continue
    fi
    if [ -n "${first[all]:-}${first[$section]:-}" ]; then
        wanted_first+=("$line")
    elif [ -n "${later[all]:-}${later[$section]:-}" ]; then
        wanted_later+=("$line")
    fi
done <"$list"
web=""
[ -n "${first[all]:-}${first[web]:-}${later[all]:-}${later[web]:-}" ] && web=1

missing_of() # package…: prints the ones not installed
{
    local p status
    for p in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
        [[ "$status" == ii* ]] || echo "$p"
    done
}
mapfile -t missing_first < <(missing_of "${wanted_first[@]}")
mapfile -t missing_later < <(missing_of "${wanted_later[@]}")
# npm installs the page's packages below; Debian's nodejs comes without it
# (NodeSource's brings its own).
if [ -n "$web" ] && ! command -v npm >/dev/null; then
    if [ -n "${first[all]:-}${first[web]:-}" ]; then missing_first+=(npm); else missing_later+=(npm); fi
fi

sudo=""
log=""
if [ $((${#missing_first[@]} + ${#missing_later[@]})) -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages (${missing_first[*]} ${missing_later[*]}); installing them needs root or sudo, and neither is here." >&2
            exit 1
        fi
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # apt is quiet when it works; when it fails, its own words are what helps.
    if ! $sudo apt-get update -qq >"$log" 2>&1; then
        cat "$log" >&2
        echo "Updating apt's package index failed (apt's messages above)." >&2
        exit 1
    fi
fi
install() # package…
{
    [ $# -gt 0 ] || return 0
    echo "Installing missing packages: $*"
    if ! $sudo apt-get install -y -qq --no-install-recommends "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "Installing the packages failed (apt's messages above)." >&2
        exit 1
    fi
}
install "${missing_first[@]}"
[ -z "$ready" ] || : >"$ready"
install "${missing_later[@]}"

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

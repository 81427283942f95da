#!/usr/bin/env bash
# Builds the Debian package from a build tree into a scratch directory and
# checks its files and control fields; runs lintian when it is installed.
# Needs no root and leaves the system and the build tree as they were.
# Usage: check-package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/zorbelin_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    ls -l "$work/out" >&2
    echo "FAIL: no $deb" >&2
    exit 1
fi

# Exactly the program's own files: anything more (a static library, a test,
# a header) or less fails.
expected="./usr/bin/zorbelin
./usr/bin/zorbelin-lab
./usr/share/applications/$id.desktop
./usr/share/doc/zorbelin/changelog.gz
./usr/share/doc/zorbelin/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/24x24/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/zorbelin-lab.1.gz
./usr/share/man/man1/zorbelin.1.gz
./usr/share/metainfo/$id.metainfo.xml"
dpkg-deb -c "$deb" >"$work/listing"
actual=$(awk '$1 !~ /^d/ { print $6 }' "$work/listing" | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
    fail "files in the package differ from the expected list:"
    diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") >&2 || true
fi
awk '$2 != "root/root" { print "FAIL: not owned by root: " $0; exit 1 }' "$work/listing" >&2 ||
    failures=$((failures + 1))
awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/ { print "FAIL: odd mode: " $0; exit 1 }' \
    "$work/listing" >&2 || failures=$((failures + 1))

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
    local value
    value=$(field "$1")
    [ "$value" = "$2" ] || fail "$1 is '$value', wanted '$2'"
}
expect_field Package zorbelin
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section education
expect_field Priority optional
expect_field Maintainer "Zorbelin maintainers <maintainers@zorbelin.example>"
expect_field Homepage "https://github.com/zorbelin/zorbelin"
depends=$(field Depends)
# Libraries from dpkg-shlibdeps, and what the program loads by name at run time.
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libgif7 libc6 libstdc++6 \
           fonts-dejavu-core fonts-dejavu-extra qt6-qpa-plugins; do
    sed 's/, /\n/g; s/ ([^)]*)//g' <<<"$depends" | grep -Fxq "$dep" || fail "Depends lacks $dep: $depends"
done
[ -n "$(field Description | sed -n 2p)" ] || fail "Description has no long text"

root="$work/root"
dpkg-deb -x "$deb" "$root"

for bin in zorbelin zorbelin-lab; do
    f="$root/usr/bin/$bin"
    readelf -h "$f" | grep -q 'Type:.*\(EXEC\|DYN\)' || fail "$bin is not an executable"
    ! readelf -S "$f" | grep -q '\.debug_' || fail "$bin is not stripped"
done
# Qt matches the running program to its launcher by this name (kept as
# UTF-8 or, in a Qt string literal, UTF-16).
texts=$(strings -a "$root/usr/bin/zorbelin"; strings -a -el "$root/usr/bin/zorbelin")
grep -Fxq "$id" <<<"$texts" ||
    fail "usr/bin/zorbelin does not give Qt the desktop file name $id"
"$root/usr/bin/zorbelin-lab" --help >/dev/null || fail "zorbelin-lab --help"

desktop="$root/usr/share/applications/$id.desktop"
if out=$(desktop-file-validate "$desktop" 2>&1); then
    ! grep -Eq 'error:|warning:' <<<"$out" || fail "desktop-file-validate: $out"
else
    fail "desktop-file-validate: $out"
fi
grep -Fxq "Icon=$id" "$desktop" || fail "the launcher's icon is not $id"
grep -Fxq "Exec=zorbelin" "$desktop" || fail "the launcher does not run zorbelin"

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
grep -Fq "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -Fq "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
# The newest release entry comes first and must be this version.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is $newest, not $version"
zcat "$root/usr/share/doc/zorbelin/changelog.gz" >"$work/changelog"
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$newest" = "$version" ] || fail "newest entry in the changelog is $newest, not $version"

# Each bitmap's size must match its directory.
for size in 16 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$w $h" = "$size $size" ] || fail "icon ${size}x${size} is $w x $h"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "scalable icon is no SVG"

for page in zorbelin zorbelin-lab; do
    gz="$root/usr/share/man/man1/$page.1.gz"
    gzip -t "$gz" || { fail "$page.1.gz is no gzip file"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l -P cat "$gz" 2>/dev/null | grep -q '^NAME' ||
        fail "$page(1) does not render"
done
# Every command of zorbelin-lab is described in its manual page.
lab_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -P cat "$root/usr/share/man/man1/zorbelin-lab.1.gz" 2>/dev/null)
for command in run measure render bench plot; do
    grep -Eq "^ +$command( |$)" <<<"$lab_page" || fail "zorbelin-lab(1) lacks the command $command"
done
options=$({ "$root/usr/bin/zorbelin-lab" --help
             for c in run measure render bench plot; do "$root/usr/bin/zorbelin-lab" "$c" --help; done
           } | grep -Eo -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "zorbelin-lab --help names no options"
while read -r option; do
    grep -Fq -- "$option" <<<"$lab_page" || fail "zorbelin-lab(1) lacks the option $option"
done <<<"$options"

if command -v lintian >/dev/null; then
    # Errors and warnings fail; informational tags are only shown.
    if ! lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1; then
        cat "$work/lintian.log" >&2
        fail "lintian"
    else
        grep -v "running with root privileges" "$work/lintian.log" | sed "s/^/lintian: /" || true
    fi
else
    echo "lintian is not installed; not run"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "zorbelin_${version}_${arch}.deb: all checks passed"

#!/usr/bin/env bash
# Checks scripts/debian-source.sh against a stand-in archive: apt-cache lists three versions of a
# source package, apt-get serves only some of them. The real dpkg-source unpacks real (tiny)
# source packages made here.
#   tests/scripts/debian-source-test.sh WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../scripts/debian-source.sh"
work=${1:?usage: $0 WORK_DIR}
rm -rf "$work"
mkdir -p "$work/bin" "$work/archive"
source "$here/checks.sh"

# One native source package per version, each with a file that names its version.
for v in 1.0 1.1 1:0.9; do
    d="$work/build/demo-$v"
    mkdir -p "$d/debian/source"
    echo "3.0 (native)" > "$d/debian/source/format"
    printf 'Source: demo\nMaintainer: T <t@example.org>\n\nPackage: demo\nArchitecture: all\nDescription: d\n d\n' \
        > "$d/debian/control"
    printf 'demo (%s) unstable; urgency=low\n\n  * t\n\n -- T <t@example.org>  Mon, 01 Jan 2024 00:00:00 +0000\n' \
        "$v" > "$d/debian/changelog"
    echo "$v" > "$d/which-version"
    (cd "$work/build" && dpkg-source -b "demo-$v" >/dev/null 2>&1) || { echo "cannot make a test package"; exit 1; }
    mkdir -p "$work/archive/$v"
    mv "$work/build"/demo_*.dsc "$work/build"/demo_*.tar.* "$work/archive/$v/"
done

# apt-cache lists the versions in no particular order; apt-get serves what $SERVED names and
# counts its downloads.
cat > "$work/bin/apt-cache" <<'STUB'
#!/bin/sh
[ "$1" = showsrc ] && [ "$2" = demo ] || exit 0
for v in 1.0 1:0.9 1.1; do printf 'Package: demo\nVersion: %s\n\n' "$v"; done
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
want=${4#demo=}
echo x >> "$ARCHIVE/downloads"
case " $SERVED " in *" $want "*) cp "$ARCHIVE/$want"/* . ; exit 0 ;; esac
echo "E: Failed to fetch demo_$want.dsc  404  Not Found"
exit 100
STUB
chmod +x "$work/bin/apt-cache" "$work/bin/apt-get"
export PATH="$work/bin:$PATH" ARCHIVE="$work/archive" KORVA_SOURCE_CACHE="$work/cache"

run() { "$script" demo "$work/src" 2>"$work/err"; }
downloads() { cat "$work/archive/downloads" 2>/dev/null | wc -l; }

# The epoch makes 1:0.9 the newest; it is not served, so 1.1 is next.
export SERVED="1.0 1.1"
out=$(run); rc=$?
check "falls back to the next version" [ "$rc" = 0 ]
check "prints the unpacked folder" [ "$(cat "$out/which-version" 2>/dev/null)" = 1.1 ]
check "says which version it used" grep -q '^== Debian source demo 1.1 (downloaded)$' "$work/err"
check "says what was not served" grep -q '1:0.9.*404' "$work/err"
check "tried newest first" [ "$(downloads)" = 2 ]

# A fresh clone on the same machine: no download at all.
rm -rf "$work/src"
out=$(run); rc=$?
check "reuses the cache" [ "$rc" = 0 ]
check "downloads nothing more" [ "$(downloads)" = 2 ]
check "cached sources unpack again" [ "$(cat "$out/which-version" 2>/dev/null)" = 1.1 ]
check "says it used the cache" grep -q '(cached)$' "$work/err"

# Nothing can be had: one clear line naming the package and every version tried, and no folder.
rm -rf "$work/cache" "$work/src"
export SERVED=""
out=$(run); rc=$?
check "fails when nothing is served" [ "$rc" = 1 ]
check "prints no folder then" [ -z "$out" ]
check "names the package and what was tried" \
    grep -qx 'cannot get the Debian source of demo: tried 1:0.9 (not served), 1.1 (not served), 1.0 (not served)' "$work/err"

# A damaged download (checksum mismatch) is not used; the next version is.
export SERVED="1.1 1.0"
echo tampered >> "$work/archive/1.1/"demo_1.1.tar.*
out=$(run); rc=$?
check "skips a version that does not unpack" [ "$rc" = 0 ]
check "and uses the next one" [ "$(cat "$out/which-version" 2>/dev/null)" = 1.0 ]
check "drops the damaged files from the cache" [ ! -e "$work/cache/demo/1.1" ]

checks_done

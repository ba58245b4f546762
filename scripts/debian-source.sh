#!/usr/bin/env bash
# Unpacks a Debian source package (Debian's patches applied) and prints the folder it made.
#
#   scripts/debian-source.sh PACKAGE DEST
#
# The archive may list several versions of a source package while serving only some of them (a
# security update announced before its files reach the mirror, an older one already removed), so
# every version `apt-cache showsrc` lists is tried, newest first, until one downloads and unpacks
# (the newest listed version found in the cache is taken first).
# Downloaded files are kept per package and version in the source cache outside the clone
# ($KORVA_SOURCE_CACHE, by default next to ccache's folder), so a fresh clone on a machine that
# fetched them once does not fetch them again. Progress goes to standard error; on failure one
# line names the package and what was tried, and the exit code is 1.
set -uo pipefail
source "$(dirname "$0")/common.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE DEST" >&2
    exit 2
fi
package=$1
dest=$2
cache="$source_cache/$package"

# Versions newest first, in Debian's own ordering (epochs, tildes, revisions).
newest_first() {
    local sorted=() v i
    while read -r v; do
        [ -n "$v" ] || continue
        for ((i = 0; i < ${#sorted[@]}; ++i)); do
            [ "${sorted[i]}" = "$v" ] && continue 2
            if dpkg --compare-versions "$v" gt "${sorted[i]}"; then break; fi
        done
        sorted=("${sorted[@]:0:i}" "$v" "${sorted[@]:i}")
    done
    printf '%s\n' "${sorted[@]}"
}

# download VERSION: the version's files in the cache (stamped once complete).
download() {
    local version=$1 dir="$cache/$1" tmp
    [ -f "$dir/.complete" ] && { echo "cached"; return 0; }
    tmp=$(mktemp -d "$source_cache/.download.XXXXXX") || return 1
    if (cd "$tmp" && apt-get source -qq --download-only "$package=$version") >"$tmp.log" 2>&1 \
        && ls "$tmp"/*.dsc >/dev/null 2>&1; then
        rm -rf "$dir"
        mkdir -p "$cache"
        mv "$tmp" "$dir" && touch "$dir/.complete"
        rm -f "$tmp.log"
        echo "downloaded"
        return 0
    fi
    echo "   $package $version: $({ grep -m1 '^E:' "$tmp.log" || tail -n 1 "$tmp.log"; } | cut -c1-200)" >&2
    rm -rf "$tmp" "$tmp.log"
    return 1
}

# unpack VERSION: dpkg-source checks the files against the .dsc's checksums and applies the
# patches; prints the folder.
unpack() {
    local version=$1 dsc out
    dsc=$(ls "$cache/$version"/*.dsc 2>/dev/null | head -n 1)
    [ -n "$dsc" ] || return 1
    out="$dest/$package-$(sed 's/^[0-9]*://' <<<"$version")"
    rm -rf "$out"
    mkdir -p "$dest"
    dpkg-source -x "$dsc" "$out" >"$out.log" 2>&1 || { rm -rf "$out"; return 1; }
    rm -f "$out.log"
    echo "$out"
}

mkdir -p "$source_cache" || { echo "cannot make the source cache $source_cache" >&2; exit 1; }
versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | newest_first)
if [ -z "$versions" ]; then
    echo "cannot get the Debian source of $package: apt lists no version (is there a deb-src entry?)" >&2
    exit 1
fi

# A version fetched before is used again while the archive still lists it: no download, and the
# same sources as the last build.
while read -r version; do
    if [ -f "$cache/$version/.complete" ] && folder=$(unpack "$version"); then
        echo "== Debian source $package $version (cached)" >&2
        echo "$folder"
        exit 0
    fi
done <<<"$versions"

tried=()
while read -r version; do
    if how=$(download "$version"); then
        if folder=$(unpack "$version"); then
            echo "== Debian source $package $version ($how)" >&2
            echo "$folder"
            exit 0
        fi
        tried+=("$version (does not unpack)")
        rm -rf "${cache:?}/$version"
    else
        tried+=("$version (not served)")
    fi
done <<<"$versions"

echo "cannot get the Debian source of $package: tried $(IFS=,; echo "${tried[*]}" | sed 's/,/, /g')" >&2
exit 1

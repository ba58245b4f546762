#!/usr/bin/env bash
# The Standalone app on a virtual display of its own: it must open KORVA FM's editor with the
# keyboard strip below it in its window. Takes a picture of the window at the size the app
# chooses on a 1920 x 1080 screen (150 %, the largest step at which panel and strip fit) and at
# stored sizes of 100 % and 150 %, writes them as PNG files and checks landmarks of the panel and
# the strip in them (standalone-screenshot-check.py). A machine without a sound card must show
# the strip's no-audio warning and say so on the console.
#   tests/host/standalone-screenshot.sh APP OUTDIR
# Needs xvfb-run, xwininfo (x11-utils) and import/convert (imagemagick).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Inside the virtual display (the script calls itself there): start, wait, take the picture.
if [ "$1" = --on-display ]; then
    app=$2 out=$3 name=$4 scale=$5 audio=${6:-}
    log="$out/$name-app.log"
    "$app" >"$log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
    info=""
    for _ in $(seq 1 60); do
        sleep 0.5
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$log"
            echo "FAIL: the app ended before its window opened"
            exit 1
        fi
        # The window is looked up in the tree: the app names it through the window manager's
        # property, which `xwininfo -name` does not read.
        id=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "KORVA FM": .*/\1/p' | head -n 1)
        if [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null); then
            break
        fi
        info=""
    done
    if [ -z "$info" ]; then
        echo "FAIL: no window named \"KORVA FM\" within 30 s"
        exit 1
    fi
    # The first frames may still be on their way: the picture counts once the landmarks show.
    for attempt in $(seq 1 10); do
        sleep 1
        import -window "$id" -depth 8 "$out/$name.ppm"
        if python3 "$here/standalone-screenshot-check.py" "$out/$name.ppm" "$scale" $audio --quiet; then
            break
        fi
    done
    convert "$out/$name.ppm" "$out/$name.png"
    echo "$name: window $(printf '%s\n' "$info" | sed -n 's/.*-geometry \(.*\)/\1/p'), picture $out/$name.png"
    status=0
    python3 "$here/standalone-screenshot-check.py" "$out/$name.ppm" "$scale" $audio || status=1
    if [ -n "$audio" ] && ! grep -q "no audio output device" "$log"; then
        echo "FAIL: the app did not say on the console that it found no audio output"
        status=1
    fi
    exit $status
fi

app=$1
out=$2
[ -n "$out" ] || exit 2
rm -rf "$out"
mkdir -p "$out"

# One run: a fresh user folder (with the stored size, if any), the app started on the display,
# the window awaited, pictures taken until the panel's landmarks show or time runs out.
#   shoot NAME EXPECTED_SCALE [STORED_SCALE]
shoot() {
    local name=$1 scale=$2 stored=${3:-}
    local home="$out/$name-home"
    mkdir -p "$home/.config"
    if [ -n "$stored" ]; then
        mkdir -p "$home/.config/KorvaFM"
        printf '%s' "$stored" >"$home/.config/KorvaFM/ui.settings"
    fi
    HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 \
        xvfb-run -a -s "-screen 0 1920x1080x24" \
        bash "$here/standalone-screenshot.sh" --on-display "$app" "$out" "$name" "$scale" "$audio"
}

# Without a sound card the app must say that nothing can sound.
audio=""
if ! grep -qs '^ *[0-9]' /proc/asound/cards; then
    audio=--no-audio
fi

status=0
shoot standalone-default 1.5 || status=1
shoot standalone-100 1.0 1.00 || status=1
shoot standalone-150 1.5 1.50 || status=1
exit "$status"

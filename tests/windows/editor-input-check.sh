#!/usr/bin/env bash
# The Windows editor takes the mouse under Wine: the Standalone app and the VST3 editor inside
# the Windows host test program are started on the virtual display of scripts/wine-display.sh
# (KORVA_WINE_DISPLAY), a pointer from outside (xdotool) hovers over the TONE knob and clicks
# EDIT, and pictures of the screen before and after must change where they should: the info
# bar for the hover, the page area for the click. The pictures are kept as PNG files.
# First the same for a window of the framework's classes alone (one button that turns the
# window from blue to lime), without and with the editor's repaint pacer: without it, the first
# picture of a window stays on the screen under Wine whatever the window is told to paint.
#   tests/windows/editor-input-check.sh OUTDIR MINIMAL_WINDOW.exe STANDALONE.exe VST3_HOST_TEST.exe
# Needs xdotool, import/convert (imagemagick) and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1 minimal=$2 standalone=$3 host=$4
: "${KORVA_WINE_DISPLAY:?run under scripts/wine-display.sh}"
export DISPLAY=$KORVA_WINE_DISPLAY
mkdir -p "$out"
pics="$here/editor-input-check.py"
status=0

shoot() { # NAME: the whole screen, as PPM for the checks and PNG to look at
    import -window root -depth 8 "$out/$1.ppm"
    convert "$out/$1.ppm" "$out/$1.png"
}

# launch NAME TITLE PROGRAM [ARGS...]: starts the program under Wine (its output in
# OUTDIR/NAME.log) and waits up to 60 s for its window TITLE, which it then activates; sets
# `pid` and `id`. Fails, showing the log, when no window shows.
launch() {
    local name=$1 title=$2
    shift 2
    "$root/scripts/wine-run.sh" "$@" >"$out/$name.log" 2>&1 &
    pid=$!
    id=""
    for _ in $(seq 1 120); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || break
        id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
    done
    if [ -z "$id" ]; then
        cat "$out/$name.log"
        echo "FAILED: $name: no window \"$title\" within 60 s"
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    xdotool windowactivate "$id" 2>/dev/null || true
}

# minimal NAME [--pacer]: clicks the one button; prints whether the window turned lime
minimal() {
    local name=$1
    shift
    local pid id
    launch "$name" "KORVA minimal window" "$minimal" 30 "$@" || return 1
    sleep 2
    local X="" Y="" WIDTH="" HEIGHT="" SCREEN="" WINDOW=""
    eval "$(xdotool getwindowgeometry --shell "$id")"
    shoot "$name-1-before"
    xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
    sleep 0.3
    xdotool click 1
    sleep 1.5
    shoot "$name-2-clicked"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local blue lime
    blue=$("$pics" count "$out/$name-1-before.ppm" 1030a0)
    lime=$("$pics" count "$out/$name-2-clicked.ppm" c5f636)
    echo "$name: before the click $blue blue pixels, after it $lime lime ones"
    [ "$blue" -gt 50000 ] && [ "$lime" -gt 50000 ]
}

# check NAME WINDOW_TITLE PROGRAM [ARGS...]
check() {
    local name=$1 pid id
    launch "$@" || return 1
    # The pointer away from the window; the first pictures may still be on their way.
    xdotool mousemove 1910 1070
    local place="" ok=1
    for _ in $(seq 1 20); do
        sleep 1
        shoot "$name-0-start"
        place=$("$pics" locate "$out/$name-0-start.ppm") && break
        place=""
    done
    if [ -z "$place" ]; then
        echo "FAILED: $name: the panel never showed on the screen ($out/$name-0-start.png)"
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    read -r x0 y0 scale <<<"$place"
    echo "$name: panel at $x0, $y0, scale $scale"
    sleep 1
    shoot "$name-1-before"

    # Hover over TONE (knob at 274, 408, 72 wide): the info bar (16, 44, 766 x 36) tells of it.
    read -r px py <<<"$("$pics" point "$x0" "$y0" "$scale" 310 444)"
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool mousemove "$((px + 1))" "$py"
    sleep 1.5
    shoot "$name-2-hover"
    echo -n "$name: hover over TONE, info bar: "
    "$pics" changed "$out/$name-1-before.ppm" "$out/$name-2-hover.ppm" "$x0" "$y0" "$scale" 16 44 766 36 2 || ok=0

    # Click EDIT (tab at 392, 100, 116 x 26): the page area (260 .. 790 x 128 .. 390) turns to
    # the operator page.
    read -r px py <<<"$("$pics" point "$x0" "$y0" "$scale" 450 113)"
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool click 1
    sleep 1.5
    shoot "$name-3-edit"
    echo -n "$name: click on EDIT, page area: "
    "$pics" changed "$out/$name-2-hover.ppm" "$out/$name-3-edit.ppm" "$x0" "$y0" "$scale" 260 128 530 262 20 || ok=0

    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ "$ok" = 1 ]; then
        echo "$name: the editor answered the hover and the click (pictures in $out)"
    else
        echo "FAILED: $name: the editor did not answer (pictures in $out)"
        return 1
    fi
}

# The framework's window alone: without the pacer it is reported, not required (a Wine that
# reports the display's blank would repaint it); with the pacer it must answer.
if minimal minimal-window; then
    echo "minimal-window: answered without the repaint pacer"
else
    echo "minimal-window: did not answer without the repaint pacer (the display reports no blank)"
fi
minimal minimal-window-pacer --pacer || { echo "FAILED: minimal-window-pacer"; status=1; }
check standalone "KORVA FM" "$standalone" || status=1
check vst3-host "KORVA FM host" "$host" --show-editor 40 || status=1
exit "$status"

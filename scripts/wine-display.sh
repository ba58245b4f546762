#!/usr/bin/env bash
# Runs a command with an X display of its own for the Windows programs it starts under Wine: a
# virtual screen of 1920 x 1080 (Xvfb) with a window manager (openbox), both ended with the
# command. The command sees the display as KORVA_WINE_DISPLAY (scripts/wine-run.sh gives it
# to Wine) and its own DISPLAY is left alone.
#   scripts/wine-display.sh COMMAND [arguments...]
set -euo pipefail

# Xvfb picks a free display number itself and writes it to the descriptor it is given.
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$numberfile"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
    [ -s "$numberfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "wine-display: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$numberfile" ] || { echo "wine-display: Xvfb gave no display within 10 s" >&2; exit 1; }
display=":$(head -n 1 "$numberfile")"
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
KORVA_WINE_DISPLAY=$display "$@"

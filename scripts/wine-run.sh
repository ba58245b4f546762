#!/usr/bin/env bash
# Runs a Windows program of the cross build under Debian's Wine, headless and quiet, in the
# project's own Wine prefix (out/wine, made on first use). The checks run programs through
# scripts/wine-test.sh, which calls this and starts a program again when Wine failed to.
# With KORVA_WINE_DISPLAY set (scripts/wine-display.sh sets it), the program's windows go to
# that X display instead.
#   scripts/wine-run.sh PROGRAM.exe [arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/out/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY
if [ -n "${KORVA_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$KORVA_WINE_DISPLAY
fi
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
fi
exec "$wine" "$@"

#!/usr/bin/env bash
# The Windows checks, headless under Debian's Wine: cross-builds everything (scripts/build-
# windows.sh), runs the test suite's Windows build through CMake's emulator, renders the same
# notes, TYPE, DX7 voice and state with the Linux and the Windows korva-render and compares
# them, and opens sealed files written on one system with the other's korva-pack.
# Exits non-zero on any failure: 3 when a build fails (nothing is run then), 1 when a check fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# Wine gets an X display of its own (a virtual screen with a window manager) for the whole run:
# without one, Wine creates no window at all, not even the framework's hidden message window,
# and then messages other threads post (timers, async updates) go to those threads' own queues
# and reach the message loop late or never.
if [ -z "${KORVA_WINE_DISPLAY:-}" ]; then
    "$root/scripts/install-deps.sh" windows
    exec "$root/scripts/wine-display.sh" "$0" "$@"
fi

started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }

build="$root/out/windows/build"
linux="$root/out/test"
work="$root/out/windows/checks"
wine_test="$root/scripts/wine-test.sh"
export WINEPREFIX=${WINEPREFIX:-$root/out/wine}
export WINEDEBUG=${WINEDEBUG:--all}
status=0

build_failed() {
    echo "FAILED: $1"
    exit 3
}

# The test suite and the tools for Windows, then the test programs only some trees have (the
# synth's, the VST3 host test, the minimal window of the editor check): every test program
# ctest lists must be built, or its tests fail as not built.
stage "Windows build"
"$root/scripts/build-windows.sh" korva_engine_tests korva_tests || build_failed "Windows build"
targets=$(cmake --build "$build" --target help) || build_failed "Windows build"
for t in korva_synth_tests korva_vst3_host_test korva_minimal_window; do
    if grep -q " $t\$" <<<"$targets"; then
        cmake --build "$build" --target "$t" -j"$jobs" || build_failed "Windows build of $t"
    fi
done

# The Linux tools the Windows results are compared with (built already when scripts/test.sh
# ran first).
stage "Linux tools for the comparisons"
mkdir -p "$root/out"
[ -f "$linux/CMakeCache.txt" ] || configure "$linux" || build_failed "configuring the Linux build"
cmake --build "$linux" --target korva-render korva-pack -j"$jobs" >"$root/out/windows/linux-tools.log" 2>&1 \
    || { tail -n 40 "$root/out/windows/linux-tools.log"; build_failed "Linux tools"; }

# One wineserver for the whole run, so every test program starts quickly; it ends with the run.
"$wine_test" cmd /c exit >/dev/null 2>&1 || true
wineserver_bin=$(dirname "$(command -v wine64 || echo /usr/lib/wine/wine64)")/wineserver
"$wineserver_bin" -p 2>/dev/null || true   # exits non-zero when one is running already
trap '"$wineserver_bin" -k 2>/dev/null || true' EXIT

stage "Windows test suite under Wine"
# The test suite: first the tests that need no display, two at a time, then the editor's
# (label on-screen) one at a time on the display, with no other program starting beside them:
# a menu closes when its process stops being the foreground one, which under Wine a program
# starting beside it can make happen.
# A Wine process now and then never starts or never ends after its test has passed (seen in
# about one run in two, each time on a different test, in the engine tests too, which hold no
# window or thread of ours). Every test here takes under 20 s under Wine, so a test that has not
# ended after 90 s is run again, up to twice, before it counts as failed. One that Wine fails to
# start at all (it ends at once, having written nothing) is started again by the emulator,
# scripts/wine-test.sh. A test that fails on its own is not repeated.
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 90 --repeat after-timeout:3 -LE on-screen) || status=1
# The few left to the Linux run carry the label linux-only (the list with the reasons is in
# tests/CMakeLists.txt).
(cd "$build" && ctest --output-on-failure -j1 --timeout 90 --repeat after-timeout:3 -L on-screen -LE linux-only) || status=1

stage "The editor takes the mouse under Wine"
host_test=$(find "$build/tests/host" -name korva_vst3_host_test.exe | head -n 1)
minimal_window=$(find "$build/tests" -name korva_minimal_window.exe | head -n 1)
"$root/tests/windows/editor-input-check.sh" "$root/out/windows/editor-input" "$minimal_window" \
    "$build/plugin/KorvaFm_artefacts/Release/Standalone/KORVA FM.exe" "$host_test" || status=1

rm -rf "$work"
mkdir -p "$work"
cd "$work"

stage "korva-render: Linux and Windows renders of the same sounds"
python3 "$root/tests/windows/make-dx7-voice.py" voice.syx
notes="48:100:0:1.2,60:90:0.1:0.8,64:70:0.35:0.6,67:110:0.6:1.0,72:64:0.9:0.4"
# A state with the knobs, placement, motion and echo away from their defaults.
"$linux/tools/korva-render" --out state-source.wav --notes "60:100:0:0.1" --type PAD \
    --set tone=72 --set length=35 --set character=80 --set korva_x=-0.4 --set space=60 \
    --save-state state.bin >/dev/null
cases=(
    "type-bell|--type BELL --notes $notes"
    "type-bass|--type BASS --notes $notes --rate 44100 --block 117"
    "dx7-voice|--syx voice.syx --voice 1 --notes $notes"
    "state|--state state.bin --notes $notes"
    "factory-preset|--factory 11 --notes $notes"
    "moving|--type ORGAN --notes $notes --set split=100 --set hold_move=2 --set lfo_vibrato=50 --set space=100"
    "demo|--demo"
)
for c in "${cases[@]}"; do
    name=${c%%|*}
    read -r -a args <<<"${c#*|}"
    echo "-- $name: korva-render ${args[*]}"
    if ! "$linux/tools/korva-render" --out "$name-linux.wav" "${args[@]}" >/dev/null \
        || ! "$wine_test" "$build/tools/korva-render.exe" --out "$name-windows.wav" "${args[@]}" >/dev/null \
        || ! python3 "$root/tests/windows/compare-wav.py" "$name-linux.wav" "$name-windows.wav" -100; then
        echo "FAILED: $name"
        status=1
    fi
done

stage "Sealed files across systems (same pack key)"
cat >pack.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<KFPack pack="1"><KFPreset category="PAD" name="Wine &amp; Tux" voice=""><Param id="tone" value="62.500000"/></KFPreset><KFPreset category="BELL" name="Zweite" voice=""/></KFPack>
XML
sealed_ok=1
"$linux/tools/korva-pack" seal pack.xml from-linux.kvfm >/dev/null || sealed_ok=0
"$wine_test" "$build/tools/korva-pack.exe" seal pack.xml from-windows.kvfm >/dev/null || sealed_ok=0
"$linux/tools/korva-pack" syx voice.syx syx-from-linux.kvfm >/dev/null || sealed_ok=0
"$wine_test" "$build/tools/korva-pack.exe" syx voice.syx syx-from-windows.kvfm >/dev/null || sealed_ok=0
for f in from-linux from-windows syx-from-linux syx-from-windows; do
    # Each file opens on both systems, to the same document.
    "$linux/tools/korva-pack" open "$f.kvfm" | tr -d '\r' >"$f.linux.xml" || sealed_ok=0
    "$wine_test" "$build/tools/korva-pack.exe" open "$f.kvfm" | tr -d '\r' >"$f.windows.xml" || sealed_ok=0
    cmp -s "$f.linux.xml" "$f.windows.xml" || { echo "$f opens differently on the two systems"; sealed_ok=0; }
    grep -q 'KFPreset' "$f.linux.xml" || { echo "$f holds no preset"; sealed_ok=0; }
done
cmp -s from-linux.linux.xml from-windows.linux.xml || { echo "the two seals hold different documents"; sealed_ok=0; }
# Each build sealed its own factory pack from the same source.
"$linux/tools/korva-pack" list --factory >factory.linux.txt || sealed_ok=0
"$wine_test" "$build/tools/korva-pack.exe" list --factory | tr -d '\r' >factory.windows.txt || sealed_ok=0
cmp -s factory.linux.txt factory.windows.txt || { echo "the factory packs differ"; sealed_ok=0; }
cmp -s from-linux.kvfm from-windows.kvfm && { echo "two seals share a nonce"; sealed_ok=0; }
if [ "$sealed_ok" = 1 ]; then
    echo "sealed files written on Linux and on Windows open on both to the same documents"
else
    echo "FAILED: sealed files across systems"
    status=1
fi

echo "Windows checks took $((SECONDS - started)) s."
if [ "$status" = 0 ]; then
    echo "All Windows checks passed."
else
    echo "Some Windows check failed."
fi
exit "$status"

#!/usr/bin/env bash
# Ardour's own VST3 scanner loads the bundle in a separate process, instantiates the
# component and writes its cache entry. The plug-in must be found with the right identity.
set -euo pipefail
scanner=$1
bundle=$2
work=$3

rm -rf "$work"
mkdir -p "$work/home" "$work/plugins"
cp -r "$bundle" "$work/plugins/"
copy="$work/plugins/$(basename "$bundle")"

log="$work/scan.log"
if ! HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" LD_LIBRARY_PATH=/usr/lib/ardour7 \
    timeout 90 "$scanner" -f -v "$copy" >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: the scanner exited with an error"
    exit 1
fi

fail=0
expect() {
    if ! grep -qF -- "$1" "$log"; then
        echo "FAIL: scanner output lacks: $1"
        fail=1
    fi
}
expect "Found Plugin: KORVA FM"
expect 'name="KORVA FM"'
expect 'vendor="Tavemark"'
expect 'category="Instrument|Synth"'
expect 'version="1.0.0"'
expect 'n_inputs="0"'
expect 'n_outputs="2"'
expect 'n_midi_inputs="1"'
expect 'n_midi_outputs="0"'
if [ "$fail" != 0 ]; then
    cat "$log"
    exit 1
fi
echo "Ardour's scanner found KORVA FM"

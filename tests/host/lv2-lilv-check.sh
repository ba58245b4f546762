#!/usr/bin/env bash
# The built LV2 bundle as Debian's LV2 tools see it: lilv (the library most LV2 hosts use)
# must find the plug-in under its URI, read a MIDI input and a stereo output from its ports,
# and describe the instrument's 56 parameters with the ranges, defaults and items of
# korva-render --list-params (the processor's own table).
#
#   lv2-lilv-check.sh BUNDLE URI KORVA_RENDER WORK_DIR
set -euo pipefail
bundle=$1
uri=$2
korva_render=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
# Only the built bundle's folder: nothing installed on the machine may stand in for it.
export LV2_PATH
LV2_PATH=$(dirname "$bundle")

fail() {
    echo "FAIL: $*"
    exit 1
}

listed=$(lv2ls) || fail "lv2ls failed"
[ "$listed" = "$uri" ] || fail "lv2ls lists \"$listed\", expected exactly $uri"
echo "lv2ls: $listed"

lv2info "$uri" > "$work/lv2info.txt" 2> "$work/lv2info.err" || {
    cat "$work/lv2info.err"
    fail "lv2info cannot read $uri"
}
# lv2info also writes the plug-in's description as lilv merged it (ports included).
lv2info -p "$work/plugin.ttl" "$uri" > /dev/null 2>&1 || fail "lv2info -p failed"
serdi -i turtle -o ntriples "$work/plugin.ttl" "file://$work/plugin.ttl" > "$work/plugin.nt" \
    || fail "the description lv2info wrote is not valid Turtle"
# The parameters are described in the bundle's own Turtle file, which lilv reads when a host
# asks about a parameter.
serdi -i turtle -o ntriples "$bundle/dsp.ttl" "file://$bundle/dsp.ttl" > "$work/dsp.nt" \
    || fail "the bundle's dsp.ttl is not valid Turtle"
"$korva_render" --list-params > "$work/params.tsv" || fail "korva-render --list-params failed"

python3 "$here/lv2_description.py" "$uri" "$work/lv2info.txt" "$work/plugin.nt" "$work/dsp.nt" "$work/params.tsv"

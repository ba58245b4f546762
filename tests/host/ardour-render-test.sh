#!/usr/bin/env bash
# End-to-end check in Ardour: a headless session (dummy audio backend) plays a few notes
# through the built VST3 on a MIDI track and exports the mix to a float WAV; the export must
# not be silent, and its level and pitch must agree with korva-render for the same notes.
# Given the LV2 bundle too, the same session is made and exported again with the LV2 on the
# track, and the two exports must match to within -100 dBFS at every sample.
#
#   ardour-render-test.sh ARDOUR_LUA SCANNER BUNDLE KORVA_RENDER WAV_COMPARE WORK_DIR [LV2_BUNDLE]
#
# Ardour's exporter sometimes crashes while tearing down after the file is written, so a run
# counts only when the script printed its success line and the file has the expected length;
# up to three runs are made.
set -uo pipefail
ardour_lua=$1
scanner=$2
bundle=$3
korva_render=$4
wav_compare=$5
work=$6
lv2_bundle=${7:-}
here=$(cd "$(dirname "$0")" && pwd)

# Three notes one second apart at the session's 120 BPM (one beat long each), then 1.5 s of
# tail for the release and the echo: 4 s in all.
notes="45:100:0:0.5,69:80:1:0.5,76:120:2:0.5"
frames=$((4 * 48000))
# The levels are compared to 0.1 dB: the track's fader, its 2-in/2-out panner at the centre and
# the master bus all pass the signal at unity, so any difference is a fault (a velocity or gain
# mapping, a lost note). The pitches are compared to 1 cent: a wrong sample rate or tempo in
# the host's plug-in setup shows as tens of cents or more.
max_level_db=0.1
max_pitch_cents=1
# The VST3 and the LV2 run the same processor on the same notes in the same host: any
# difference beyond rounding is a fault of a wrapper (parameters, MIDI timing, channel order).
max_format_difference_dbfs=-100

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$work"
mkdir -p "$work/home/.config/ardour7/export" "$work/home/.cache" "$work/plugins"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"

# Headless Ardour finds VST3 plug-ins only through its scan cache: scan a copy of the bundle
# in a folder of its own and point VST3_PATH at that folder.
cp -r "$bundle" "$work/plugins/" || fail "cannot copy $bundle"
copy="$work/plugins/$(basename "$bundle")"
# Ardour takes a cache entry as out of date unless it is newer than the module; a copy made in
# the same second as the scan would not be, so the copy is dated back two minutes.
find "$copy" -exec touch -h -d "@$(($(date +%s) - 120))" {} +
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 90 "$scanner" -f "$copy" > "$work/scan.log" 2>&1; then
    cat "$work/scan.log"
    fail "Ardour's VST3 scanner could not index $copy"
fi
export VST3_PATH="$work/plugins"
# The LV2, if given, from a folder of its own as well: lilv (in Ardour) finds it by LV2_PATH.
if [ -n "$lv2_bundle" ]; then
    mkdir -p "$work/lv2"
    cp -r "$lv2_bundle" "$work/lv2/" || fail "cannot copy $lv2_bundle"
    export LV2_PATH="$work/lv2"
fi

# The stock WAV preset is 16-bit with dither; this one writes 32-bit float at the session rate.
preset_id=3c9d7e52-81f4-4b6a-a0d2-5e7f1c3b9a04
format_id=6b0f2c1e-4a5d-4f3b-9c7e-2d1a0b9e8f71
cat > "$work/home/.config/ardour7/export/korva-float.format" <<FORMAT
<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="KORVA float WAV" id="$format_id" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
FORMAT
cat > "$work/home/.config/ardour7/export/korva-float.preset" <<PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset_id" name="KORVA float WAV">
  <ExportFormat id="$format_id"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
PRESET

# A float WAV of `frames` stereo frames: 8 bytes a frame plus a header of a few chunks.
export_ok() {
    local file=$1 size
    size=$(stat -c %s "$file" 2>/dev/null) || return 1
    [ "$size" -gt $((frames * 8)) ] && [ "$size" -lt $((frames * 8 + 4096)) ]
}

# export_mix FORMAT: makes the session with the plug-in in FORMAT and exports its mix into
# $work/export-FORMAT; sets `exported` to the WAV.
export_mix() {
    local format=$1 attempt log status wav dir="$work/export-$1"
    exported=""
    for attempt in 1 2 3; do
        rm -rf "$work/session" "$dir"
        mkdir -p "$dir"
        log="$work/ardour-$format-$attempt.log"
        KORVA_SESSION_DIR="$work/session" KORVA_EXPORT_DIR="$dir" KORVA_EXPORT_PRESET="$preset_id" \
            KORVA_NOTES="$notes" KORVA_FRAMES="$frames" KORVA_FORMAT="$format" \
            timeout 240 "$ardour_lua" "$here/ardour-render.lua" < /dev/null > "$log" 2>&1
        status=$?
        wav=$(find "$dir" -maxdepth 1 -name '*.wav' | head -n 1)
        if grep -q '^KORVA-ARDOUR-EXPORT-DONE$' "$log" && [ -n "$wav" ] && export_ok "$wav"; then
            [ "$status" = 0 ] || echo "note: Ardour exited with status $status after a complete $format export (run $attempt)"
            exported=$wav
            return
        fi
        echo "run $attempt of Ardour ($format) did not complete the export (exit status $status); its log:"
        tail -n 30 "$log"
    done
    fail "no complete $format export from Ardour in three runs"
}

export_mix VST3
vst3_export=$exported

"$korva_render" --out "$work/render.wav" --notes "$notes" --tempo 120 --rate 48000 --tail 1.5 \
    || fail "korva-render could not render the same notes"

echo "Ardour export (VST3): $vst3_export"
"$wav_compare" "$vst3_export" "$work/render.wav" "$notes" "$max_level_db" "$max_pitch_cents" || fail "the VST3 export"

if [ -n "$lv2_bundle" ]; then
    export_mix LV2
    echo "Ardour export (LV2): $exported"
    "$wav_compare" --match "$vst3_export" "$exported" "$max_format_difference_dbfs" || fail "the LV2 export"
fi
echo "Ardour's exports agree with korva-render"

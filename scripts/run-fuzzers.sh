#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers (tunings included) and the plug-in state with
# clang (build directory build-fuzz/, or $KORVA_FUZZ_BUILD_DIR) and runs each of them for SECONDS
# seconds, or until RUNS executions when that comes first. Exits non-zero as soon as a fuzzer
# finds a crash, a hang (-timeout), or an input that takes too much memory (-rss_limit_mb); the
# input is kept in fuzz-artifacts/ of the build directory.
#
#   scripts/run-fuzzers.sh SECONDS [RUNS] [FUZZER...]
#
# Each fuzzer starts from three folders: its corpus, which outlives the clone and grows from
# run to run ($korva_cache/fuzz-corpus/FUZZER, where new inputs are written), seeds made here
# afresh on every run, and the inputs the tests keep (tests/fuzz/inputs/FUZZER).
set -euo pipefail
source "$(dirname "$0")/common.sh"

usage() {
    echo "usage: $0 SECONDS [RUNS] [FUZZER...]" >&2
    exit 2
}
seconds=${1:-}
[[ "$seconds" =~ ^[0-9]+$ ]] && (( seconds >= 1 )) || usage
shift
runs=-1
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi

build=${KORVA_FUZZ_BUILD_DIR:-$root/build-fuzz}
all_fuzzers=(fuzz_dx7_file fuzz_sealed_container fuzz_preset_xml fuzz_pack_payload fuzz_tuning fuzz_state_text
    fuzz_plugin_state fuzz_performance)
if (( $# )); then fuzzers=("$@"); else fuzzers=("${all_fuzzers[@]}"); fi
for f in "${fuzzers[@]}"; do
    [[ " ${all_fuzzers[*]} " == *" $f "* ]] || { echo "unknown fuzzer: $f" >&2; usage; }
done

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVA_BUILD_FUZZ=ON -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
cmake --build "$build" --target "${fuzzers[@]}" -j"$jobs"

# Seeds: the smallest valid file of every kind the readers know, and near misses.
seeds=$build/fuzz-seeds
corpus=$korva_cache/fuzz-corpus
artifacts=$build/fuzz-artifacts
rm -rf "$seeds"
mkdir -p "$artifacts"
for f in "${all_fuzzers[@]}"; do mkdir -p "$seeds/$f" "$corpus/$f"; done

zeros() { head -c "$1" /dev/zero; }
# DX7: all-zero data has checksum 0, so these are valid bank, single and bare files.
{ printf '\xf0\x43\x00\x09\x20\x00'; zeros 4096; printf '\x00\xf7'; } > "$seeds/fuzz_dx7_file/bank.syx"
{ printf '\xf0\x43\x00\x00\x01\x1b'; zeros 155; printf '\x00\xf7'; } > "$seeds/fuzz_dx7_file/single.syx"
zeros 155 > "$seeds/fuzz_dx7_file/bare.syx"
{ printf '\xf0\x43\x10\x00\x01\x1b'; zeros 155; printf '\x00\xf7'; } > "$seeds/fuzz_dx7_file/bad-channel.syx"

# Sealed containers: a bare header and an empty-payload-sized container.
{ printf 'TMPK\x01\x00KVFM'; zeros 40; } > "$seeds/fuzz_sealed_container/empty.kvfm"
{ printf 'TMPK\x01\x00KVFM'; zeros 100; } > "$seeds/fuzz_sealed_container/short.kvfm"
{ printf 'TMPK\x01\x01KVFX'; zeros 60; } > "$seeds/fuzz_sealed_container/other.kvfm"

doc1='<?xml version="1.0" encoding="UTF-8"?>
<KFPack pack="1"><KFPreset category="PAD" name="Warm &amp; Wide" voice="00ff"><Param id="tone" value="62.500000"/><Param id="korva_x" value="-0.250000"/></KFPreset><KFPreset category="" name="B"/></KFPack>'
doc2='<kfpreset name="Solo"><!-- c --><PARAM id="a" value="1e3"/><x><![CDATA[<y>]]></x></kfpreset>'
printf '%s' "$doc1" > "$seeds/fuzz_preset_xml/pack.xml"
printf '%s' "$doc2" > "$seeds/fuzz_preset_xml/single.xml"
printf '%s\0' "$doc1" | gzip -9 -c > "$seeds/fuzz_pack_payload/pack.gz"
printf '%s' "$doc2" | gzip -9 -c > "$seeds/fuzz_pack_payload/single.gz"

# Plug-in states: the host's binary wrapper (magic, little-endian length, XML, zero byte)
# around a few parameters and an imported voice, and around a preset document.
state() {
    local n=${#1}
    printf 'VC2!'
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8 & 255)))\\x$(printf %02x $((n >> 16 & 255)))\\x00"
    printf '%s\0' "$1"
}
voice=$(printf '63%.0s' $(seq 156))
state '<?xml version="1.0" encoding="UTF-8"?><KORVA_FM><PARAM id="type" value="3.0"/><PARAM id="space" value="100.0"/><PARAM id="out" value="6.0"/><PARAM id="op1_fb" value="7.0"/></KORVA_FM>' \
    > "$seeds/fuzz_plugin_state/params.state"
state "<KORVA_FM syxVoice=\"$voice\" voiceType=\"1\" kpPresetName=\"A\"><PARAM id=\"alg\" value=\"0.0\"/></KORVA_FM>" \
    > "$seeds/fuzz_plugin_state/voice.state"
state "$doc2" > "$seeds/fuzz_plugin_state/preset.state"

# The state text fuzzer starts from the same states, and those the tests keep for the other.
cp "$seeds"/fuzz_plugin_state/* "$seeds/fuzz_state_text/"
cp "$root"/tests/fuzz/inputs/fuzz_plugin_state/* "$seeds/fuzz_state_text/" 2> /dev/null || true

# Performances: a chord with bends, pressure and a program change; an MPE set-up with member
# notes, slides and a tuning; automation and block sizes changing under held notes.
printf '\x01\x00\x00\x02\x00\x02\x10\x3c\x64\x01\x02\x40\x7f\x10\x02\x60\x70\x20\x02\x50\x40\x02\x01\x05\x00\x0d\x00\x30\x00\x40\x00' \
    > "$seeds/fuzz_performance/chord.perf"
printf '\x00\x00\x20\x00\x40\x02\x30\x65\x00\x02\x30\x64\x06\x02\x30\x06\x0f\x02\x11\x3c\x64\x42\x61\x10\x70\x02\x31\x4a\x7f\x0e\x21\x02\x51\x30\x00\x60\x01\x30\x4a\x00' \
    > "$seeds/fuzz_performance/mpe.perf"
printf '\x02\x04\x00\x00\x07\x02\x10\x30\x7f\x0a\x00\x12\x34\x3c\x00\x25\x0b\x2a\x00\x40\x00\x4c\x00\x07\x5f\x80\x0b\x01\xff\xff\x0f\x20' \
    > "$seeds/fuzz_performance/automation.perf"

limit="up to ${seconds}s"
(( runs < 0 )) || limit+=" or $runs runs"
# One fuzzer's run; what it says goes to $build/FUZZER.report, and its status says whether it found
# something.
run_one() {
    local f=$1 log=$build/$1.log report=$build/$1.report
    {
        echo "== $f: $limit"
        touch "$build/$f.started"
        local dirs=("$corpus/$f" "$seeds/$f")
        [ -d "$root/tests/fuzz/inputs/$f" ] && dirs+=("$root/tests/fuzz/inputs/$f")
        local extra=()
        (( workers <= 1 )) || extra+=(-fork="$workers")
        # The performance fuzzer's audio thread must allocate nothing at all, which it checks on
        # every block; what its state restores and tuning loads allocate on the message thread
        # is checked for leaks by the state and tuning fuzzers. Many of its inputs end with more
        # blocks allocated than freed (a tuning or state kept for the next input), and libFuzzer
        # runs each of those a second time to look for a leak: a third of its time.
        [ "$f" != fuzz_performance ] || extra+=(-detect_leaks=0)
        if ! "$build/fuzz/$f" "${dirs[@]}" -max_total_time="$seconds" -runs="$runs" -max_len=8192 -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$f-" "${extra[@]}" > "$log" 2>&1; then
            tail -n 40 "$log"
            # The input itself goes to the log as well (base64): a run on a machine that is gone
            # afterwards (CI) leaves nothing else behind.
            find "$artifacts" -name "$f-*" -newer "$build/$f.started" -type f | while read -r finding; do
                echo "FINDING $(basename "$finding") base64 $(base64 -w0 "$finding")"
            done
            echo "$f failed; the input is in $artifacts. Once the fault is fixed, keep the input as a" \
                 "regression test: copy it into tests/fuzz/inputs/$f/"
            return 1
        fi
        # libFuzzer's closing lines: "Done N runs in S second(s)", the executions per second, and
        # the coverage of its last status line.
        local done_line rate coverage
        done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)
        if (( workers > 1 )); then
            # Fork mode sums its workers on status lines ("#N: cov: ... time: Ss job: J").
            # Its exec/s there is the last job's; the rate over the whole run is worked out here.
            local last total secs
            last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
            total=$(sed -E 's/^#([0-9]+):.*/\1/' <<< "$last")
            secs=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<< "$last")
            done_line="Done $total runs in $secs second(s) on $workers workers"
            rate="exec/s: $(( total / (secs > 0 ? secs : 1) )) over the run"
        fi
        [ -n "${rate:-}" ] || rate=$(grep -oE 'exec/s: [0-9]+' "$log" | tail -n 1)
        coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
        echo "   ${done_line:-no summary (see $log)}, ${rate:-exec/s: ?}, ${coverage:-cov: ?}," \
             "corpus $(ls "$corpus/$f" | wc -l) inputs"
    } > "$report" 2>&1
}

# KORVA_FUZZ_WORKERS=N runs each fuzzer in libFuzzer's fork mode on N cores (its runs are the sum
# over the workers), for the long runs of the slow fuzzers.
workers=${KORVA_FUZZ_WORKERS:-1}
# KORVA_FUZZ_PARALLEL=N runs up to N fuzzers at once (each takes one core); the reports still come
# in the order of the list.
parallel=${KORVA_FUZZ_PARALLEL:-1}
failed=0
if (( parallel <= 1 )); then
    for f in "${fuzzers[@]}"; do
        if ! run_one "$f"; then
            cat "$build/$f.report"
            exit 1
        fi
        cat "$build/$f.report"
    done
else
    declare -A pids=()
    for f in "${fuzzers[@]}"; do
        while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
        run_one "$f" &
        pids[$f]=$!
    done
    for f in "${fuzzers[@]}"; do
        wait "${pids[$f]}" || failed=1
        cat "$build/$f.report"
    done
    (( failed == 0 )) || exit 1
fi
echo "all fuzzers ran without a finding"

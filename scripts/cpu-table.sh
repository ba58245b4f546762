#!/usr/bin/env bash
# Prints, as a Markdown table, what the instrument costs in % of one core (100 / x_realtime) for
# 1, 4, 8, 16 and 64 notes of each TYPE, plain, with SPLIT 100, with HOLD MOVE ORBIT and with
# both, at 44.1 and 48 kHz (block 512; the chord struck again every half second), and the
# machine it was measured on. Each cell is the best of a few runs, since a shared machine's speed
# drifts while the table runs.
#   scripts/cpu-table.sh [BENCHMARK PROGRAM] [SECONDS PER RUN] [RUNS PER CELL]
# Defaults: out/test/bench/korva_instrument_bench, 0.2 s, 3 runs. 320 cells: about ten minutes.
# KORVA_BENCH_CPU=N runs it on core N alone (see bench-compare.sh) and says so under the table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/out/test/bench/korva_instrument_bench}
seconds=${2:-0.2}
runs=${3:-3}
if [ ! -x "$program" ]; then
    echo "cpu-table.sh: no benchmark program at $program (build korva_instrument_bench)" >&2
    exit 2
fi

model=$(lscpu | sed -n 's/^Model name:[[:space:]]*//p' | head -1)
cpus=$(nproc)
load=$(cut -d' ' -f1-3 /proc/loadavg)
pin=()
where=""
if [ -n "${KORVA_BENCH_CPU:-}" ]; then
    pin=(taskset -c "$KORVA_BENCH_CPU")
    where=", on core $KORVA_BENCH_CPU alone"
fi

"${pin[@]}" "$program" --cpu_table --benchmark_filter='^CpuTable/' --benchmark_min_time="$seconds" \
    --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null |
    awk -F, -v model="$model" -v cpus="$cpus" -v load="$load" -v runs="$runs" -v where="$where" '
    NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i } next }
    {
        name = $1; gsub(/"/, "", name)
        # CpuTable/type:T/notes:N/split:S/hold:H/rate:R/process_time
        n = split(name, part, "/")
        if (part[n] != "process_time" || $col["x_realtime"] == "") next # skips the aggregates of the repetitions
        for (i = 2; i < n; ++i) { split(part[i], kv, ":"); arg[kv[1]] = kv[2] }
        label = $col["label"]; gsub(/"/, "", label)
        typeName[arg["type"]] = label
        key = arg["type"] SUBSEP arg["notes"] SUBSEP arg["split"] SUBSEP arg["hold"] SUBSEP arg["rate"]
        pct = 100.0 / $col["x_realtime"]
        if (!(key in cell) || pct < cell[key]) cell[key] = pct # the best run
        types[arg["type"]] = 1
    }
    END {
        printf "%% of one core, best of %d runs, block 512. Measured on %s (%d logical cores%s, load average %s).\n\n", runs, model, cpus, where, load
        head = "| TYPE | notes |"; rule = "|---|---:|"
        split("44100 48000", rates, " ")
        split("0:0 1:0 0:1 1:1", modes, " ")
        modeName["0:0"] = "plain"; modeName["1:0"] = "SPLIT"; modeName["0:1"] = "HOLD MOVE"; modeName["1:1"] = "both"
        for (r = 1; r <= 2; ++r)
            for (m = 1; m <= 4; ++m) {
                head = head sprintf(" %s %s |", rates[r] == 44100 ? "44.1" : "48", modeName[modes[m]])
                rule = rule "---:|"
            }
        print head; print rule
        split("1 4 8 16 64", counts, " ")
        for (t = 0; t in types; ++t)
            for (c = 1; c <= 5; ++c) {
                line = sprintf("| %s | %d |", typeName[t], counts[c])
                for (r = 1; r <= 2; ++r)
                    for (m = 1; m <= 4; ++m) {
                        split(modes[m], sh, ":")
                        key = t SUBSEP counts[c] SUBSEP sh[1] SUBSEP sh[2] SUBSEP rates[r]
                        line = line ((key in cell) ? sprintf(" %.1f |", cell[key]) : " – |")
                    }
                print line
            }
    }'

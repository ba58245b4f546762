#!/usr/bin/env bash
# Compares two builds of a benchmark program on a machine whose speed drifts (shared or virtual
# cores): the two run in turns, ROUNDS times, and each benchmark's real-time factor (or, for the
# engine benchmarks, its time) is reported as the mean and the best of its rounds.
#   scripts/bench-compare.sh ROUNDS BEFORE AFTER [benchmark filter]
# Example: keep a copy of out/test/bench/korva_instrument_bench, change the code, rebuild, then
#   scripts/bench-compare.sh 4 /tmp/instrument-before out/test/bench/korva_instrument_bench
# KORVA_BENCH_CPU=N runs both on core N alone: on a virtual machine one core may run at half the
# speed of another (a busy neighbour), and a program that lands on either measures both.
set -euo pipefail
if [ $# -lt 3 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
rounds=$1
before=$2
after=$3
filter=${4:-.}
pin=()
if [ -n "${KORVA_BENCH_CPU:-}" ]; then
    pin=(taskset -c "$KORVA_BENCH_CPU")
fi

for ((r = 1; r <= rounds; ++r)); do
    for which in before after; do
        program=$before
        [ "$which" = after ] && program=$after
        "${pin[@]}" "$program" --benchmark_filter="$filter" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null \
            | awk -F, -v who="$which" '
                NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i } next }
                {
                    name = $1; gsub(/"/, "", name)
                    if ("x_realtime" in col && $col["x_realtime"] != "") print who, name, "x_realtime", $col["x_realtime"]
                    else print who, name, "cpu_ns", $col["cpu_time"]
                }'
    done
done | awk '
    {
        key = $2 " " $3 " " $1
        sum[key] += $4; n[key]++
        better = ($3 == "x_realtime") ? ($4 > best[key]) : (best[key] == "" || $4 < best[key])
        if (n[key] == 1 || better) best[key] = $4
    }
    END { for (k in sum) { split(k, p, " "); printf "%-40s %-10s %-6s mean %10.2f  best %10.2f\n", p[1], p[2], p[3], sum[k] / n[k], best[k] } }' \
    | sort

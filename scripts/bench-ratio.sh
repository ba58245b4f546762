#!/usr/bin/env bash
# How much longer one benchmark of a program takes than another, on a machine whose speed
# drifts: both run in each round, one right after the other, and the ratio of their real-time
# factors is taken per round; printed are the median ratio with its quartiles over the rounds,
# and the ratio of the two best factors.
#   scripts/bench-ratio.sh ROUNDS PROGRAM BASE OTHER
# Example: how much longer 16 MPE notes take than the typical chord
#   scripts/bench-ratio.sh 30 out/test/bench/korva_instrument_bench Typical16EPiano Typical16EPianoMpe
set -euo pipefail
if [ $# -ne 4 ]; then
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
rounds=$1
program=$2
base=$3
other=$4

for ((r = 1; r <= rounds; ++r)); do
    "$program" --benchmark_filter="^($base|$other)/" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null \
        | awk -F, -v base="$base" -v other="$other" '
            NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i } next }
            { name = $1; gsub(/"/, "", name); sub(/\/.*/, "", name); v[name] = $col["x_realtime"] }
            END { if (v[base] > 0 && v[other] > 0) printf "%f %f %f\n", v[base], v[other], v[base] / v[other] }'
done | sort -g -k3 | awk -v base="$base" -v other="$other" '
    { r[NR] = $3; if ($1 > bt) bt = $1; if ($2 > bo) bo = $2 }
    END {
        if (NR == 0) { print "no rounds measured" > "/dev/stderr"; exit 1 }
        n = NR
        printf "%s takes %.3f times the time of %s (median of %d rounds; quartiles %.3f to %.3f)\n",
            other, r[int(n / 2) + 1], base, n, r[int(n / 4) + 1], r[int(3 * n / 4) + 1]
        printf "best x_realtime: %s %.1f, %s %.1f (ratio %.3f)\n", base, bt, other, bo, bt / bo
    }'

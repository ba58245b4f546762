#!/usr/bin/env bash
# The long soak: builds korva-soak with AddressSanitizer and UndefinedBehaviorSanitizer (out/asan,
# the test command's sanitizer build) and plays MINUTES minutes (60 by default) of a dense,
# generated performance through the instrument, then prints resident memory after minute 1 and
# at the end, the slowest block against the median and the count of samples that were not finite
# or beyond ±1.0. Exits non-zero when the sanitizers or the soak find a fault.
#   scripts/soak.sh [MINUTES]
set -euo pipefail
source "$(dirname "$0")/common.sh"
minutes=${1:-60}
"$root/scripts/install-deps.sh" build
mkdir -p "$root/out"
configure "$root/out/asan" -DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF
cmake --build "$root/out/asan" --target korva-soak -j"$jobs"
# A small quarantine: freed memory is held back only briefly, so resident memory shows what the
# instrument keeps rather than what the sanitizer keeps for its checks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=2}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
"$root/out/asan/tools/korva-soak" --minutes "$minutes"

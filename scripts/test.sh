#!/usr/bin/env bash
# The test command: install what is missing, build, and run every test — the Release suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the host checks and a
# short run of each fuzzer. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# Each stage's wall time, printed as it starts and summed up at the end.
started=$SECONDS
stage_names=()
stage_starts=()
stage() {
    stage_names+=("$1")
    stage_starts+=("$SECONDS")
    echo "== $1 (at $((SECONDS - started)) s)"
}
summary() {
    local i end
    echo "Stage times:"
    for ((i = 0; i < ${#stage_names[@]}; ++i)); do
        end=${stage_starts[i + 1]:-$SECONDS}
        printf '  %5d s  %s\n' "$((end - stage_starts[i]))" "${stage_names[i]}"
    done
    printf '  %5d s  in all\n' "$((SECONDS - started))"
}

stage "Packages"
"$root/scripts/install-deps.sh" test
mkdir -p "$root/out"
status=0

# A virtual display for the editor tests.
run_with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
    fi
}

stage "Release build"
configure "$root/out/test"
cmake --build "$root/out/test" -j"$jobs"
stage "Release tests"
(cd "$root/out/test" && run_with_display ctest --output-on-failure -j"$jobs") || status=1

stage "Sanitizer build (address, undefined)"
configure "$root/out/asan" -DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF
cmake --build "$root/out/asan" --target korva_engine_tests korva_tests korva-render -j"$jobs"
stage "Sanitizer tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
(cd "$root/out/asan" && run_with_display ctest --output-on-failure -j"$jobs" -L 'engine|plugin|tools') || status=1

if [ -x "$root/scripts/run-fuzzers.sh" ]; then
    stage "Fuzzers (short run)"
    "$root/scripts/run-fuzzers.sh" "${KORVA_FUZZ_SECONDS:-15}" || status=1
fi

stage "Windows build and checks under Wine"
"$root/scripts/test-windows.sh" || status=1

summary
if [ "$status" = 0 ]; then
    echo "All test stages passed."
else
    echo "Some test stage failed."
fi
exit "$status"

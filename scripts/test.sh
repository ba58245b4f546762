#!/usr/bin/env bash
# The test command: install what is missing, build, and run every test — the Release suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threads tests under
# ThreadSanitizer, the host checks and a short run of each fuzzer. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# Each stage's wall time, printed as it starts and summed up at the end with the stages that
# failed, so that the last lines of a long log say what went wrong and where.
started=$SECONDS
stage_names=()
stage_starts=()
failed_stages=()
stage() {
    stage_names+=("$1")
    stage_starts+=("$SECONDS")
    echo "== $1 (at $((SECONDS - started)) s)"
}
# Marks the current stage failed and keeps its closing words (failed tests, a fuzzer's finding).
stage_failed() {
    status=1
    failed_stages+=("${stage_names[-1]}${1:+: $1}")
}
# The names of the tests the last ctest run in build directory $1 saw fail, on one line.
failed_tests() {
    local log=$1/Testing/Temporary/LastTestsFailed.log
    [ -f "$log" ] && cut -d: -f2- "$log" | paste -sd' ' - || true
}
summary() {
    local i end
    echo "Stage times:"
    for ((i = 0; i < ${#stage_names[@]}; ++i)); do
        end=${stage_starts[i + 1]:-$SECONDS}
        printf '  %5d s  %s\n' "$((end - stage_starts[i]))" "${stage_names[i]}"
    done
    printf '  %5d s  in all\n' "$((SECONDS - started))"
    for ((i = 0; i < ${#failed_stages[@]}; ++i)); do
        echo "FAILED: ${failed_stages[i]}"
    done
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
        # -noreset: the display outlives the moments when no test is connected, so it never
        # forgets the window-manager atoms the tests set up while another test starts.
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
    fi
}

# run_suite BUILD_DIR [ctest options...]: runs the build's tests on the display and, when some
# fail, marks the stage failed with their names.
run_suite() {
    local dir=$1
    shift
    (cd "$dir" && run_with_display ctest --output-on-failure -j"$jobs" "$@") \
        || stage_failed "$(failed_tests "$dir")"
}

stage "Release build"
configure "$root/out/test"
cmake --build "$root/out/test" -j"$jobs"
stage "Release tests"
run_suite "$root/out/test"

stage "Sanitizer build (address, undefined)"
configure "$root/out/asan" -DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF
cmake --build "$root/out/asan" --target korva_engine_tests korva_tests korva-render -j"$jobs"
stage "Sanitizer tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
run_suite "$root/out/asan" -L 'engine|plugin|threads|tools'

# The tests labelled "threads" (suites named ...Threads) under ThreadSanitizer: only the shared
# code and the test program are built, with clang. Its objects carry line tables for the
# reports; CCACHE_NOHASHDIR lets ccache reuse them from a build in another folder.
stage "Thread sanitizer build"
configure "$root/out/tsan" -DKORVA_SANITIZE_THREAD=ON -DKORVA_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
CCACHE_NOHASHDIR=1 cmake --build "$root/out/tsan" --target korva_tests -j"$jobs"
stage "Thread sanitizer tests"
TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/support/tsan.supp:second_deadlock_stack=1} \
    run_suite "$root/out/tsan" -L threads

if [ -x "$root/scripts/run-fuzzers.sh" ]; then
    stage "Fuzzers (short run)"
    fuzz_log=$root/out/fuzzers.log
    "$root/scripts/run-fuzzers.sh" "${KORVA_FUZZ_SECONDS:-15}" 2>&1 | tee "$fuzz_log" \
        || stage_failed "$(grep -E '^(FINDING|.* failed; )' "$fuzz_log" | paste -sd' ' -)"
fi

stage "Windows build and checks under Wine"
"$root/scripts/test-windows.sh" || stage_failed "$(failed_tests "$root/out/windows/build")"

summary
if [ "$status" = 0 ]; then
    echo "All test stages passed."
else
    echo "Some test stage failed."
fi
exit "$status"

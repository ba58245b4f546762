#!/usr/bin/env bash
# The test command: install what is missing, build, and run every test — the Release suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threads tests under
# ThreadSanitizer, the host checks, a short run of each fuzzer and the Windows checks under Wine.
# Stages can be named to run only those (usage below). Exits non-zero on any failure.
#
# A failed build fails its stage and skips that build's tests; the other stages still run, and
# the summary at the end names every failure. So no `set -e` here: each step's failure is handled
# where it happens.
set -uo pipefail
source "$(dirname "$0")/common.sh"

usage() {
    cat <<'EOF'
usage: scripts/test.sh [STAGE...]
Installs what is missing, then builds and runs the tests of the stages named, or of all of them
when none is named. They run in this order, whatever the order given:
  release   the Release build and its whole test suite (out/test)
  asan      the test programs under AddressSanitizer and UndefinedBehaviorSanitizer (out/asan)
  tsan      the threads tests under ThreadSanitizer (out/tsan)
  fuzz      a short run of each fuzzer (KORVA_FUZZ_SECONDS seconds each, 15 by default)
  windows   the Windows build, its tests and the Windows/Linux comparisons under Wine
Exits 0 when every stage run passed, 1 when one failed, 2 for an unknown stage.
EOF
}

all_stages=(release asan tsan fuzz windows)
declare -A selected=()
for arg in "$@"; do
    case $arg in
        -h | --help) usage; exit 0 ;;
        release | asan | tsan | fuzz | windows) selected[$arg]=1 ;;
        *) echo "unknown stage: $arg" >&2; usage >&2; exit 2 ;;
    esac
done
if [ $# = 0 ]; then
    for s in "${all_stages[@]}"; do selected[$s]=1; done
fi
wanted() { [ -n "${selected[$1]:-}" ]; }

# Each stage's wall time, printed as it starts and summed up at the end with the stages that
# failed, so that the last lines of a long log say what went wrong and where.
started=$SECONDS
status=0
stage_names=()
stage_starts=()
stage_notes=()
failed_stages=()
stage() {
    stage_names+=("$1")
    stage_starts+=("$SECONDS")
    stage_notes+=("")
    echo "== $1 (at $((SECONDS - started)) s)"
}
# Marks the current stage failed and keeps its closing words (failed tests, a fuzzer's finding,
# "build").
stage_failed() {
    status=1
    failed_stages+=("${stage_names[-1]}${1:+: $1}")
}
# The build of the current stage failed: it is named among the failures, and the stage of its
# tests ($1) is skipped, saying so.
build_failed() {
    local build=${stage_names[-1]}
    stage_failed build
    stage "$1"
    echo "skipped: $build failed"
    stage_notes[-1]=" (skipped: the build failed)"
}
# The names of the tests the last ctest run in build directory $1 saw fail, on one line.
# ctest leaves the file of an earlier run in place when no test fails, so it is removed before
# each run (forget_failed_tests).
failed_tests() {
    local log=$1/Testing/Temporary/LastTestsFailed.log
    [ -f "$log" ] && cut -d: -f2- "$log" | paste -sd' ' - || true
}
forget_failed_tests() { rm -f "$1/Testing/Temporary/LastTestsFailed.log"; }
summary() {
    local i end
    echo "Stage times:"
    for ((i = 0; i < ${#stage_names[@]}; ++i)); do
        end=${stage_starts[i + 1]:-$SECONDS}
        printf '  %5d s  %s%s\n' "$((end - stage_starts[i]))" "${stage_names[i]}" "${stage_notes[i]}"
    done
    printf '  %5d s  in all\n' "$((SECONDS - started))"
    for ((i = 0; i < ${#failed_stages[@]}; ++i)); do
        echo "FAILED: ${failed_stages[i]}"
    done
}
finish() {
    summary
    if [ "$status" = 0 ]; then
        echo "All test stages passed."
    else
        echo "Some test stage failed."
    fi
    exit "$status"
}

# Without the packages no build can run: the command ends there.
stage "Packages"
if ! "$root/scripts/install-deps.sh" test || ! mkdir -p "$root/out"; then
    stage_failed
    finish
fi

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
    forget_failed_tests "$dir"
    (cd "$dir" && run_with_display ctest --output-on-failure -j"$jobs" "$@") \
        || stage_failed "$(failed_tests "$dir")"
}

# The test programs among $2... that build directory $1 has: a program is run by the stages
# below once the tree has it.
present_targets() {
    local dir=$1 help t
    shift
    help=$(cmake --build "$dir" --target help) || return 1
    for t; do
        if grep -qE "(^|[ ])$t(:.*)?\$" <<<"$help"; then echo "$t"; fi
    done
}

if wanted release; then
    stage "Release build"
    if configure "$root/out/test" && cmake --build "$root/out/test" -j"$jobs"; then
        stage "Release tests"
        run_suite "$root/out/test"
    else
        build_failed "Release tests"
    fi
fi

if wanted asan; then
    stage "Sanitizer build (address, undefined)"
    if configure "$root/out/asan" -DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF \
        && asan_targets=$(present_targets "$root/out/asan" korva_synth_tests) \
        && cmake --build "$root/out/asan" --target korva_engine_tests $asan_targets korva_tests korva-render -j"$jobs"; then
        stage "Sanitizer tests"
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
        run_suite "$root/out/asan" -L 'engine|synth|plugin|threads|tools'
    else
        build_failed "Sanitizer tests"
    fi
fi

# The tests labelled "threads" (suites named ...Threads) under ThreadSanitizer: only the shared
# code and the test program are built, with clang. Its objects carry line tables for the
# reports; CCACHE_NOHASHDIR lets ccache reuse them from a build in another folder.
if wanted tsan; then
    stage "Thread sanitizer build"
    if configure "$root/out/tsan" -DKORVA_SANITIZE_THREAD=ON -DKORVA_BUILD_BENCH=OFF \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        && CCACHE_NOHASHDIR=1 cmake --build "$root/out/tsan" --target korva_tests -j"$jobs"; then
        stage "Thread sanitizer tests"
        TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/support/tsan.supp:second_deadlock_stack=1} \
            run_suite "$root/out/tsan" -L threads
    else
        build_failed "Thread sanitizer tests"
    fi
fi

if wanted fuzz && [ -x "$root/scripts/run-fuzzers.sh" ]; then
    stage "Fuzzers (short run)"
    fuzz_log=$root/out/fuzzers.log
    "$root/scripts/run-fuzzers.sh" "${KORVA_FUZZ_SECONDS:-15}" 2>&1 | tee "$fuzz_log" \
        || stage_failed "$(grep -E '^(FINDING|.* failed; )' "$fuzz_log" | paste -sd' ' -)"
fi

# scripts/test-windows.sh builds first and exits 3 when a build fails.
if wanted windows; then
    stage "Windows build and checks under Wine"
    forget_failed_tests "$root/out/windows/build"
    "$root/scripts/test-windows.sh"
    case $? in
        0) ;;
        3) stage_failed build ;;
        *) stage_failed "$(failed_tests "$root/out/windows/build")" ;;
    esac
fi

finish

#!/usr/bin/env bash
# Checks the stage selection and the failure handling of scripts/test.sh without building: the
# script runs in a copy of scripts/ beside stand-ins for the other scripts it calls, with
# stand-ins for cmake and ctest first on PATH. Every stand-in logs its call.
#   tests/scripts/test-stages-test.sh WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?usage: $0 WORK_DIR}
rm -rf "$work"
mkdir -p "$work/tree/scripts" "$work/bin"
source "$here/checks.sh"
cp "$here/../../scripts/test.sh" "$here/../../scripts/common.sh" "$work/tree/scripts/"
tree=$work/tree
export CALLS="$work/calls"

# cmake: configuring or building a directory whose path matches $FAIL_BUILD fails; --target help
# lists the targets in $TARGETS.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
dir=
prev=
for a; do
    case $prev in -B | --build) dir=$a ;; esac
    prev=$a
done
echo "cmake $*" >>"$CALLS"
case " $* " in *" -B "*) mkdir -p "$dir" ;; esac
if [ "${*: -1}" = help ]; then
    for t in $TARGETS; do echo "... $t"; done
    exit 0
fi
if [ -n "${FAIL_BUILD:-}" ] && [[ $dir == *$FAIL_BUILD* ]]; then
    echo "error: stand-in build of $dir fails"
    exit 1
fi
STUB
# ctest: in a directory whose path matches $FAIL_TESTS, fails the test Broken.Case (written to
# ctest's log of failed tests, as ctest does); with $FAIL_QUIETLY, fails with no test named.
cat >"$work/bin/ctest" <<'STUB'
#!/bin/bash
echo "ctest $PWD $*" >>"$CALLS"
[ -n "${FAIL_QUIETLY:-}" ] && exit 8
if [ -n "${FAIL_TESTS:-}" ] && [[ $PWD == *$FAIL_TESTS* ]]; then
    mkdir -p Testing/Temporary
    echo "7:Broken.Case" >Testing/Temporary/LastTestsFailed.log
    exit 8
fi
STUB
# The project's scripts the command calls: they log and pass, and test-windows.sh ends with
# $WINDOWS_STATUS.
for s in install-deps.sh run-fuzzers.sh; do
    printf '#!/bin/bash\necho "%s $*" >>"$CALLS"\n' "$s" >"$tree/scripts/$s"
done
printf '#!/bin/bash\necho "test-windows.sh" >>"$CALLS"\nexit "${WINDOWS_STATUS:-0}"\n' >"$tree/scripts/test-windows.sh"
chmod +x "$work/bin/"* "$tree/scripts/"*.sh
export PATH="$work/bin:$PATH" DISPLAY=:stand-in

# run ARGS...: runs the command; sets rc, out (standard output and error) and calls (one line per
# stand-in call, "" when none).
run() {
    rm -f "$CALLS"
    "$tree/scripts/test.sh" "$@" >"$work/out" 2>&1
    rc=$?
    out=$(cat "$work/out")
    calls=$(cat "$CALLS" 2>/dev/null)
}
called() { grep -qF -- "$1" <<<"$calls"; }
not_called() { ! grep -qF -- "$1" <<<"$calls"; }
said() { grep -qxF -- "$1" <<<"$out"; }
# The build directories cmake configured, in order, on one line.
configured() { grep -o -- '-B [^ ]*' <<<"$calls" | sed "s|-B $tree/out/||" | paste -sd' ' -; }

run --help
check "--help exits 0" [ "$rc" = 0 ]
check "--help prints the usage" grep -q '^usage: scripts/test.sh \[STAGE...\]' <<<"$out"
check "--help runs nothing" [ -z "$calls" ]

run release bogus
check "an unknown stage exits 2" [ "$rc" = 2 ]
check "and names it" said "unknown stage: bogus"
check "with the usage" grep -q '^usage: ' <<<"$out"
check "and runs nothing" [ -z "$calls" ]

run
check "no stage named runs every stage, in order" [ "$(configured)" = "test asan tsan" ]
check "with the fuzzers" called "run-fuzzers.sh 15"
check "and the Windows checks" called "test-windows.sh"
check "after the packages" [ "$(head -n 1 <<<"$calls")" = "install-deps.sh test" ]
check "all passing exits 0" [ "$rc" = 0 ]
check "and says so last" [ "$(tail -n 1 <<<"$out")" = "All test stages passed." ]
check "the sanitizer stage runs the synth tests with the others" \
    called "ctest $tree/out/asan --output-on-failure -j$(nproc) -L engine|synth|plugin|threads|tools"

run windows tsan release
check "named stages run in the standard order" [ "$(configured)" = "test tsan" ]
check "the packages always run" called "install-deps.sh test"
check "stages not named do not run" not_called "run-fuzzers.sh"
check "the Windows stage named runs" called "test-windows.sh"
check "its stages alone are timed" \
    [ "$(grep -c '^== ' <<<"$out")" = 6 ]

run asan
check "one stage alone" [ "$(configured)" = "asan" ]
check "runs its tests" called "ctest $tree/out/asan"
check "and nothing else" not_called "test-windows.sh"

TARGETS="korva_tests korva_synth_tests" run asan
check "the sanitizer build makes the synth tests once the tree has them" \
    called "--target korva_engine_tests korva_synth_tests korva_tests korva-render"

FAIL_BUILD=out/asan run release asan tsan
check "a failed build fails the command" [ "$rc" = 1 ]
check "it is named in the summary" said "FAILED: Sanitizer build (address, undefined): build"
check "its tests are skipped" not_called "ctest $tree/out/asan"
check "saying so" said "skipped: Sanitizer build (address, undefined) failed"
check "the stages before it ran" called "ctest $tree/out/test"
check "the stages after it still run" called "ctest $tree/out/tsan"
check "the summary names only the failed build" [ "$(grep -c '^FAILED: ' <<<"$out")" = 1 ]
check "the command ends by saying a stage failed" [ "$(tail -n 1 <<<"$out")" = "Some test stage failed." ]

FAIL_BUILD=out/test run release
check "a failed Release build is named" said "FAILED: Release build: build"
check "and its tests skipped" not_called "ctest $tree/out/test"

FAIL_TESTS=out/test run release tsan
check "failed tests fail the command" [ "$rc" = 1 ]
check "and are named with their stage" said "FAILED: Release tests: Broken.Case"
check "the next stage still runs" called "ctest $tree/out/tsan"

FAIL_QUIETLY=1 run release
check "a later failure does not name the failed tests of an earlier run" said "FAILED: Release tests"
run release
check "a passing run passes after failed ones" [ "$(tail -n 1 <<<"$out")" = "All test stages passed." ]

WINDOWS_STATUS=3 run windows
check "a failed Windows build is named as a build" said "FAILED: Windows build and checks under Wine: build"
WINDOWS_STATUS=1 run windows
check "a failed Windows check fails the stage" said "FAILED: Windows build and checks under Wine"
check "and the command" [ "$rc" = 1 ]

checks_done

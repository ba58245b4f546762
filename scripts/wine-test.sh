#!/usr/bin/env bash
# Runs a program of the Windows build under Wine for the checks (CMake's emulator for the test
# suite, and the comparisons of scripts/test-windows.sh), and runs it again when Wine failed to
# start it. Now and then a Wine process ends at once with an error before the program has run (no
# output, or only a line from Wine's own client such as "recvmsg: Connection reset by peer"). A
# test program always writes to standard output before it can fail (the test framework names its
# filter or its first test), so a failure with nothing on standard output is taken for a start
# that failed: the program is run again, up to twice, and that is said on standard error. A tool
# that fails with its reason on standard error only is thus run three times to the same end.
# Every other result passes through unchanged, exit status included.
#   scripts/wine-test.sh PROGRAM.exe [arguments...]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_run=${KORVA_WINE_RUN:-$root/scripts/wine-run.sh}
attempts=${KORVA_WINE_ATTEMPTS:-3}

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for ((attempt = 1; ; ++attempt)); do
    "$wine_run" "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" = 0 ] || [ -s "$out" ] || [ "$attempt" -ge "$attempts" ]; then
        break
    fi
    {
        echo "wine-test: $(basename "$1") ended with status $status before writing anything" \
            "(attempt $attempt of $attempts); running it again"
        cat "$err"
    } >&2
done
cat "$out"
cat "$err" >&2
exit "$status"

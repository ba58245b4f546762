#!/usr/bin/env bash
# Checks scripts/wine-test.sh with a stand-in for Wine: a program that fails to start a given
# number of times (ends at once with nothing on standard output) and then behaves as told.
#   tests/scripts/wine-test-test.sh WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../scripts/wine-test.sh"
work=${1:?usage: $0 WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
source "$here/checks.sh"

# The stand-in counts its starts; the first $FAILED_STARTS end with status 53 and a line from
# "Wine" on standard error only; later ones print $OUTPUT and end with $STATUS.
cat > "$work/wine-run" <<'STUB'
#!/bin/sh
echo x >> "$STARTS"
if [ "$(wc -l < "$STARTS")" -le "$FAILED_STARTS" ]; then
    echo "wine client error:0: recvmsg: Connection reset by peer" >&2
    exit 53
fi
[ -n "$OUTPUT" ] && echo "$OUTPUT"
echo "program's own error line" >&2
exit "$STATUS"
STUB
chmod +x "$work/wine-run"
export KORVA_WINE_RUN="$work/wine-run" STARTS="$work/starts"

# run FAILED_STARTS OUTPUT STATUS: sets rc, out, err and starts.
run() {
    rm -f "$STARTS"
    FAILED_STARTS=$1 OUTPUT=$2 STATUS=$3 "$script" test.exe --gtest_filter=A.B >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    starts=$(wc -l < "$STARTS")
}

run 0 "[ RUN ] A.B" 0
check "a program that starts runs once" [ "$starts" = 1 ]
check "its output passes through" [ "$out" = "[ RUN ] A.B" ]
check "its standard error passes through" grep -qx "program's own error line" "$work/err"
check "its status passes through" [ "$rc" = 0 ]

run 2 "[ RUN ] A.B" 0
check "two failed starts are run again" [ "$starts" = 3 ]
check "the third start's status counts" [ "$rc" = 0 ]
check "the third start's output passes through" [ "$out" = "[ RUN ] A.B" ]
check "each failed start is said" \
    [ "$(grep -c 'ended with status 53 before writing anything' "$work/err")" = 2 ]
check "with Wine's own line" [ "$(grep -c 'Connection reset by peer' "$work/err")" = 2 ]

run 5 "" 0
check "a program that never starts is given three starts" [ "$starts" = 3 ]
check "and then fails with Wine's status" [ "$rc" = 53 ]

run 0 "[  FAILED  ] A.B" 1
check "a test that fails after writing is not run again" [ "$starts" = 1 ]
check "a failed test's status passes through" [ "$rc" = 1 ]
check "its output is shown once" [ "$out" = "[  FAILED  ] A.B" ]

run 0 "usage" 3
check "any other status after output passes through" [ "$rc" = 3 ]
check "without another start" [ "$starts" = 1 ]

checks_done

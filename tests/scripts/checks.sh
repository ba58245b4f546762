# The checks of the build scripts' tests, sourced by each of them:
#   check DESCRIPTION COMMAND...   runs COMMAND, prints "ok: ..." or "FAILED: ..." and counts failures
#   checks_done                    prints the tally and exits non-zero when any check failed
# A check runs exactly one command: a second condition joined with && after it would run outside
# the check and could never fail it, so each condition gets its own check.
failures=0
check() {
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
checks_done() {
    if [ "$failures" = 0 ]; then echo "all checks passed"; else echo "$failures check(s) failed"; fi
    exit $((failures > 0))
}

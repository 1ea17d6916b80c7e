# SPDX-License-Identifier: GPL-3.0-or-later
# Named checks for the test scripts: `check WHAT COMMAND...` prints ok or FAIL for each, and `finish`
# ends the script with a failure status when any failed. Sourced.
FAILURES=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok   - $what"
    else
        echo "FAIL - $what"
        FAILURES=$((FAILURES + 1))
    fi
}

finish() {
    if ((FAILURES > 0)); then
        echo "$FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

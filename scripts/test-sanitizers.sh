#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The logic, window and desktop tests once more, built with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer into build-asan/ (the packaging is left to test.sh). Run after scripts/test.sh, which
# installs the test tools and checks the formatting; CI runs both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-jobs.sh
scripts/deps.sh --tests

scripts/build.sh build-asan -DQUORVINET_SANITIZE=ON -DQUORVINET_BENCH=OFF -DQUORVINET_TOOLS=OFF
# Every report, from any process of any test (the clock on the private desktop is often ended by a
# signal, not through a check of its status), lands in its own file; any file there fails the run.
# faketime is preloaded ahead of the sanitizer runtime by the desktop tests that set the clock's time.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:log_path=$reports/asan
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
# The sanitizer build runs several times slower: the desktop tests wait three times longer for a state.
export QUORVINET_TEST_PATIENCE=3
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
status=0
(cd build-asan && ctest --output-on-failure -j"$TEST_JOBS" -L 'core|windows|desktop') || status=$?
if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    echo "sanitizer reports above"
    status=1
fi
exit "$status"

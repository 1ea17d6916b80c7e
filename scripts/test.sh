#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds, and runs every test through ctest: once on
# the normal build (logic, windows and the real program on a private desktop), once more with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the same, but for the packaging).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests

mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
clang-format --dry-run --Werror "${sources[@]}"
echo "formatting: ${#sources[@]} files checked"

# Asked for by name: run.sh configures the same build folder without the tests and benchmarks.
scripts/build.sh build -DQUORVINET_TESTS=ON -DQUORVINET_BENCH=ON
(cd build && ctest --output-on-failure)

scripts/build.sh build-asan -DQUORVINET_SANITIZE=ON -DQUORVINET_BENCH=OFF
# Every report, from any process of any test (the clock on the private desktop is often ended by a
# signal, not through a check of its status), lands in its own file; any file there fails the run.
# faketime is preloaded ahead of the sanitizer runtime by the desktop tests that set the clock's time.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:log_path=$reports/asan
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
status=0
(cd build-asan && ctest --output-on-failure -L 'core|windows|desktop') || status=$?
if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    echo "sanitizer reports above"
    status=1
fi
exit "$status"

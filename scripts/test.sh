#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test through ctest: once on
# the normal build (logic, windows and the real program on a private desktop), once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (logic and windows).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
clang-format --dry-run --Werror "${sources[@]}"
echo "formatting: ${#sources[@]} files checked"

scripts/build.sh build
(cd build && ctest --output-on-failure)

scripts/build.sh build-asan -DQUORVINET_SANITIZE=ON -DQUORVINET_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -L 'core|windows')

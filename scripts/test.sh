#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds, and runs every test through ctest: the logic
# and window tests, the real program on private desktops, the install tree and the Debian package.
# scripts/test-sanitizers.sh runs them once more under the sanitizers (CI runs both).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-jobs.sh
scripts/deps.sh --tests

mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
clang-format --dry-run --Werror "${sources[@]}"
echo "formatting: ${#sources[@]} files checked"

# Asked for by name: run.sh configures the same build folder without the tests and benchmarks.
scripts/build.sh build -DQUORVINET_TESTS=ON -DQUORVINET_BENCH=ON
(cd build && ctest --output-on-failure -j"$TEST_JOBS")

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the clock (only the program: the tests and benchmarks are built by
# scripts/test.sh), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The tests and benchmarks stay out of the configuration too: what they need besides the program is
# installed by test.sh only.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVINET_TESTS=OFF -DQUORVINET_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quorvinet

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/quorvinet
fi

echo "No graphical session here (neither DISPLAY nor WAYLAND_DISPLAY is set): running the clock on a private X server for a few seconds instead."
tools/screenshot.sh build/screenshot.png
echo "$PWD/build/screenshot.png"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run.sh builds the program and nothing else before starting it, and installs only what that
# needs: the tests and benchmarks, and their tools, are test.sh's business. Run on a copy of the scripts
# with deps.sh, cmake and the program replaced by recorders.
# Usage: bash test_run_builds_program_only.sh SOURCE_DIR
set -euo pipefail
SOURCE_DIR=$1
tmp=$(mktemp -d /tmp/quorvinet-runsh.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tree/scripts" "$tmp/tree/build" "$tmp/bin"
cp "$SOURCE_DIR"/scripts/run.sh "$SOURCE_DIR"/scripts/build.sh "$tmp/tree/scripts/"
printf '#!/bin/sh\necho "deps.sh $*" >>"%s"\n' "$tmp/deps.log" >"$tmp/tree/scripts/deps.sh"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$tmp/cmake.log" >"$tmp/bin/cmake"
printf '#!/bin/sh\necho started >"%s"\n' "$tmp/started" >"$tmp/tree/build/quorvinet"
chmod +x "$tmp/tree/scripts/"*.sh "$tmp/bin/cmake" "$tmp/tree/build/quorvinet"

PATH="$tmp/bin:$PATH" DISPLAY=:99 bash "$tmp/tree/scripts/run.sh" >"$tmp/out.log" 2>&1
status=0
builds=$(grep -c -- '--build' "$tmp/cmake.log" || true)
if [[ "$builds" -lt 1 ]]; then
    echo "FAIL - run.sh built nothing"
    status=1
fi
if grep -- '--build' "$tmp/cmake.log" | grep -v -- '--target quorvinet' | grep -q .; then
    echo "FAIL - run.sh builds more than the program: $(grep -- '--build' "$tmp/cmake.log")"
    status=1
fi
if ! grep -qx 'deps.sh ' "$tmp/deps.log"; then
    echo "FAIL - run.sh does not install the program's packages alone: $(cat "$tmp/deps.log" 2>/dev/null)"
    status=1
fi
# Configured with the tests, their build would need the tests' libraries, which run.sh leaves out.
if grep -- '-S' "$tmp/cmake.log" | grep -v -- '-DQUORVINET_TESTS=OFF' | grep -q .; then
    echo "FAIL - run.sh configures the tests too: $(grep -- '-S' "$tmp/cmake.log")"
    status=1
fi
if [[ ! -s "$tmp/started" ]]; then
    echo "FAIL - run.sh did not start the program"
    status=1
fi
((status == 0)) && echo "run.sh installs the program's packages, builds only the quorvinet target, then starts it"
exit "$status"

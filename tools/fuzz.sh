#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target for the stored form (the settings file as the file reader sees it, and an
# event's value) with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, and runs it for a
# bounded time. Not part of scripts/test.sh: a real run takes minutes.
#   tools/fuzz.sh [seconds]     (default 600, ten minutes)
# FUZZ_OUT chooses the build and corpus directory (default build-fuzz at the top of the project); the
# corpus it grows there is reused by the next run.
# Needs clang-14 and its runtime libraries (Debian: clang-14, libclang-rt-14-dev) and qt6-base-dev.
# Inputs that made it fail land in $FUZZ_OUT/artifacts and the script ends non-zero; add them to
# tests/alarms/tst_storedalarm.cpp or tests/platform/settings/tst_settingstext.cpp.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$top/build-fuzz}
seconds=${1:-600}
mkdir -p "$out/corpus" "$out/artifacts"

# shellcheck disable=SC2046
clang++-14 -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
    -I"$top" $(pkg-config --cflags Qt6Core) \
    "$top/tools/fuzz/fuzz_stored_form.cpp" "$top/alarms/StoredAlarm.cpp" "$top/alarms/LastDone.cpp" \
    "$top/platform/settings/SettingsText.cpp" "$top/platform/settings/QuotedValue.cpp" \
    "$top/alarms/Blanks.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/fuzz_stored_form"

# One slow input (a second) or a runaway allocation counts as a finding, like a crash.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$out/fuzz_stored_form" -max_total_time="$seconds" -max_len=512 -timeout=1 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$top/tools/fuzz/stored_form.dict" -artifact_prefix="$out/artifacts/" \
    "$out/corpus" "$top/tools/fuzz/seeds"

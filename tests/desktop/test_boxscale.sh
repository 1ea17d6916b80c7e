#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The announcement box at one and a half times the scale, over and over: each box comes out whole, with
# its caption in the title bar and room for its text and its OK button, the same size each time. A box
# cut to its first line (with an empty title bar and no button) came out now and then.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
BOX_NAME=${CAPTION//[()]/.}
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
ROUNDS=5

rig_begin
rig_start_x
rig_start_wm

# A box of a line of text and an OK button is this tall at least, in device pixels at 1.5x (84 layout
# pixels come out 126; the cut box was 44).
MIN_HEIGHT=$((70 * 3 / 2))

alarms=()
for ((i = 0; i < ROUNDS; ++i)); do alarms+=("$i=07:3${i}Y010 Round $i of the box"); done
write_conf '[Options]' 'Left=60' 'Top=60' 'OnTop=0' '[Alarms]' "${alarms[@]}"
# A minute in six seconds: the boxes come one after the other.
start_clock env QT_SCALE_FACTOR=1.5 NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 \
    FAKETIME='@2026-12-14 07:29:50 x10' LD_PRELOAD="$FAKETIME_LIB"
WID=$(poll 100 find_clock_window 450 392) || { echo "FAIL - the clock window did not appear"; exit 1; }

title_of() { xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'; }
# Waits until box $1 has its final size (two readings alike); prints "WIDTH HEIGHT".
settled_size() {
    local now
    now=$(window_size "$1") || return 1
    [[ "$now" == "${LAST_SIZE:-}" ]] && { echo "$now"; return 0; }
    LAST_SIZE=$now
    return 1
}

sizes=()
for ((i = 0; i < ROUNDS; ++i)); do
    BOX=$(poll 600 find_titled "$BOX_NAME") || BOX=""
    check "round $i: the box appears" test -n "$BOX"
    [[ -n "$BOX" ]] || break
    LAST_SIZE=""
    size=$(poll 30 settled_size "$BOX") || size=$(window_size "$BOX")
    read -r width height <<<"$size"
    [[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/boxscale-$i.png"
    check "round $i: the title bar says \"$CAPTION\" ($(title_of "$BOX"))" test "$(title_of "$BOX")" = "$CAPTION"
    check "round $i: the box is whole ($size)" test "${height:-0}" -ge "$MIN_HEIGHT"
    sizes+=("$size")
    press_on_box "$BOX" Return
    check "round $i: OK closes it" poll 30 sh -c "! xwininfo -id $BOX 2>/dev/null | grep -q IsViewable"
done
check "every box came out the same size (${sizes[*]/%/;})" test "$(printf '%s\n' "${sizes[@]}" | sort -u | wc -l)" = 1

finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The digits of the real program on a real X server: each box shows exactly one digit picture, the
# time moves on across an hour, and digits that changed while the row was covered show right as soon as
# it is uncovered (where the server copies the digits, the toolkit's own image of them is out of date).
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
WINDOW_X=100
WINDOW_Y=200

shot_digits() { read_digits "$WINDOW_X" "$WINDOW_Y"; }

rig_begin
rig_start_x
rig_start_wm
prepare_digit_pictures

write_conf '[Options]' 'Left=1500' 'Top=3000'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 09:59:55' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
check "the window sits at 100, 200" test "$(window_position "$WID")" = "$WINDOW_X $WINDOW_Y"
# The first whole reading, once the clock has drawn its row.
whole_reading() {
    local now
    now=$(shot_digits)
    [[ "$now" =~ ^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$ ]] && echo "$now"
}
first=$(poll 30 whole_reading) || first=$(shot_digits)
check "before the hour the row reads 09:59:5x ($first)" grep -qx '09:59:5[5-9]' <<<"$first"

# Cover the row with another window while the hour changes, then take the cover away.
xmessage -geometry 320x80+90+390 -bg black -fg black cover &
COVER=$!
rig_track "$COVER"
poll 50 xdotool search --pid "$COVER" --onlyvisible --name xmessage >/dev/null || true
for _ in $(seq 80); do
    covered=$(shot_digits)
    [[ "$covered" != *[0-9]* ]] && break
    sleep 0.1
done
check "the cover hides the row ($covered)" test "${covered//[?:]/}" = ""
sleep 6
kill "$COVER"
wait "$COVER" 2>/dev/null || true
sleep 0.3
after=$(shot_digits)
check "uncovered after the hour, the row reads 10:00 at once ($after)" grep -qx '10:00:[0-5][0-9]' <<<"$after"

# Every second for a while: each box always shows one whole digit picture and the time moves on.
previous=$after
moved=0
# A look takes no time: a second or more apart, each look should see a later time.
for _ in $(seq 6); do
    sleep 1
    now=$(shot_digits)
    check "each box shows one digit picture ($now)" grep -qx '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' <<<"$now"
    [[ "$now" > "$previous" ]] && moved=$((moved + 1))
    previous=$now
done
check "the seconds move on ($moved of 6 looks saw a later time)" test "$moved" -ge 4
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A stored event falls due while the real program runs: the box with the designed caption appears
# above the desktop and the chime reaches the audio server; without an audio server the box still
# appears at once. The sound libraries are loaded only for the chime and let go again afterwards, and
# nothing is printed either way. A clock set forward into the last seconds of the event's minute still
# announces it.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

# The clock starts a few seconds before 07:30 on a Monday; the event is every day at 07:30.
start_clock_before_event() {
    write_conf '[Alarms]' '0=07:30Y010 Wake up, <b>now</b>!' '1=07:31Y010 Later'
    start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:56' \
        LD_PRELOAD="$FAKETIME_LIB"
}

# The announcement box, once it is on the screen; prints its window id.
shown_box() {
    local id
    id=$(xdotool search --all --pid "$CLOCK_PID" --name "^${CAPTION//[()]/.}\$" 2>/dev/null | head -n1)
    [[ -n "$id" ]] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
}
wait_for_box() { poll 150 shown_box; }


rig_begin
rig_start_x
rig_start_wm
rig_start_pulse

recording="$RIG_DIR/recording.wav"
parecord --latency-msec=20 --device=testsink.monitor --file-format=wav "$recording" &
RECORDER=$!
rig_track "$RECORDER"
start_clock_before_event
clock_window >/dev/null || { echo "FAIL - the clock window did not appear"; exit 1; }
check "nothing is announced before the event's minute" \
    test -z "$(xdotool search --all --pid "$CLOCK_PID" --name 'sclerotic' 2>/dev/null)"
check "no sound library is loaded before the first chime" bash -c "! grep -q 'libpulse\|Multimedia' /proc/$CLOCK_PID/maps"
BOX=$(wait_for_box) || BOX=""
check "the box titled '$CAPTION' appears at 07:30" test -n "$BOX"
if [[ -n "$BOX" ]]; then
    check "the box stays above other windows" grep -q _NET_WM_STATE_ABOVE <(net_wm_state "$BOX")
    check "the chime is played by a helper of its own" pgrep -P "$CLOCK_PID" -x quorvinet-chime
fi
sleep 1.5
kill -INT "$RECORDER"
wait "$RECORDER" 2>/dev/null || true
peak=$(sox "$recording" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
check "the chime reached the audio server (peak amplitude $peak)" awk -v p="${peak:-0}" 'BEGIN {exit !(p > 0.1)}'
check "one box at a time" test "$(xdotool search --all --pid "$CLOCK_PID" --name 'sclerotic' 2>/dev/null |
    while read -r id; do xwininfo -id "$id" | grep -c IsViewable || true; done | awk '{s += $1} END {print s + 0}')" -eq 1
check "which ends with the chime" rig_wait_for 30 bash -c "! pgrep -P $CLOCK_PID -x quorvinet-chime"
check "the clock never loads the sound libraries itself" bash -c "! grep -q libpulse /proc/$CLOCK_PID/maps"
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# No audio server at all: nothing to play on, and the box must not wait for the sound.
PULSE_SERVER="unix:$RIG_DIR/no-such-socket" start_clock_before_event
clock_window >/dev/null || { echo "FAIL - the clock window did not appear without audio"; exit 1; }
check "without an audio server the box still appears" wait_for_box
check "and the clock is still running" kill -0 "$CLOCK_PID"
sleep 1
check "without an audio server the program printed nothing" test ! -s "$RIG_DIR/clock.log"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# The system clock is set while the program runs: libfaketime reads the offset from a file each time.
FAKE_OFFSET="$RIG_DIR/faketime"
set_clock() { echo "+$(($(date -d "$1" +%s) - $(date +%s)))" >"$FAKE_OFFSET"; }
set_clock '2026-12-14 07:29:10'
write_conf '[Alarms]' '0=07:30Y010 Wake up, <b>now</b>!'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME_TIMESTAMP_FILE="$FAKE_OFFSET" FAKETIME_NO_CACHE=1 \
    LD_PRELOAD="$FAKETIME_LIB"
clock_window >/dev/null || { echo "FAIL - the clock window did not appear"; exit 1; }
sleep 1.5
check "at 07:29 nothing is announced" test -z "$(shown_box)"
set_clock '2026-12-14 07:30:57'
check "set forward to 07:30:57, the event is announced within its minute" poll 25 shown_box

finish

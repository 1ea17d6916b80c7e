#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a desktop that is missing things or loses them while it runs: no window manager,
# no tray host and no audio server at all; the audio server and the window manager going away; the X
# server going away with an event's box open. It keeps its events, shows what it can, and ends with a
# message, not a hang, when the display is gone.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
# Two events of the same minute: the second box opens when the first is closed.
EVENTS=('[Alarms]' '0=07:30Y010 Wake up' '1=07:30Y010 Second')

# The clock starts a few seconds before its 07:30 event.
start_clock_before_event() {
    start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:56' \
        LD_PRELOAD="$FAKETIME_LIB" "$@"
}

shown_box() {
    local id
    id=$(xdotool search --all --pid "$CLOCK_PID" --name "^${CAPTION//[()]/.}\$" 2>/dev/null | head -n1)
    [[ -n "$id" ]] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
}
wait_for_box() { poll 150 shown_box >/dev/null; }

# The digits' picture in the clock window, as a checksum.
digits() { import -window "$1" -crop 217x30+43+213 +repage png:- 2>/dev/null | md5sum; }
digits_change() {
    local before
    before=$(digits "$1")
    sleep 1.2
    test "$(digits "$1")" != "$before"
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

stop_clock() {
    kill "$CLOCK_PID" 2>/dev/null || true
    wait_exit "$CLOCK_PID" 50 || true
}

rig_begin
write_conf "${EVENTS[@]}"
# The [Alarms] section as stored; a clean end may add the window's place to [Options].
alarms_section() { awk '/^\[/ {in_a = ($0 == "[Alarms]")} in_a && NF' "$(conf_file)"; }
EVENTS_FILE=$RIG_DIR/events.conf
alarms_section >"$EVENTS_FILE"

echo "# no window manager, no tray host, no audio server"
rig_start_x
X_PID=${RIG_PIDS[-1]}
start_clock_before_event PULSE_SERVER="unix:$RIG_DIR/no-such-socket"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear without a window manager"; exit 1; }
check "the clock window is shown" viewable "$WID"
check "the digits change every second" digits_change "$WID"
check "the event's box appears at its minute" wait_for_box
check "the digits go on changing while the box is open" digits_change "$WID"
check "the clock is still running" kill -0 "$CLOCK_PID"
stop_clock

echo "# the audio server and then the window manager go away while the clock runs"
rig_start_wm
WM_PID=${RIG_PIDS[-1]}
rig_start_pulse
PULSE_PID=${RIG_PIDS[-1]}
start_clock_before_event
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
BOX=$(poll 150 shown_box) || BOX=""
check "the first box appears" test -n "$BOX"
# The chime is played by a helper of its own, so the clock keeps no connection that could hang on a
# stopped server.
clock_holds_no_audio_connection() {
    pactl info >/dev/null && ! pactl list clients | grep -q "application.process.id = \"$CLOCK_PID\""
}
check "the clock itself keeps no connection to the audio server" clock_holds_no_audio_connection
kill "$PULSE_PID"
wait_exit "$PULSE_PID" 50 || true
[[ -n "$BOX" ]] && press_on_box "$BOX" Return
second_box() { local id; id=$(shown_box) && [[ "$id" != "$BOX" ]] && echo "$id"; }
check "with the audio server gone, the next box still appears" poll 100 second_box
check "and the clock is still running" kill -0 "$CLOCK_PID"
kill "$WM_PID"
wait_exit "$WM_PID" 50 || true
check "with the window manager gone, the clock window stays shown" viewable "$WID"
check "and its digits go on changing" digits_change "$WID"
stop_clock

echo "# the X server goes away while an event's box is open"
start_clock_before_event PULSE_SERVER="unix:$RIG_DIR/no-such-socket"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
check "the event's box is open" wait_for_box
kill "$X_PID"
check "the clock ends within five seconds" wait_exit "$CLOCK_PID" 50
status=0
wait "$CLOCK_PID" 2>/dev/null || status=$?
check "with a failure status ($status)" test "$status" -ne 0
check "saying that the X server connection broke" grep -q 'X11 connection broke' "$RIG_DIR/clock.log"
check "the stored events are unchanged" cmp -s "$EVENTS_FILE" <(alarms_section)
rig_start_x
start_clock
check "on a new X server the clock starts again" clock_window

finish

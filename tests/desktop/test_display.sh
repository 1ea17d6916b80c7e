#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started with -display on a session whose DISPLAY names another X server, the clock draws only on the
# display it was given: its seconds tick there, and nothing is drawn on DISPLAY's server, not even into
# a window there that carries the id of the clock's own window, nor created there when a second start
# brings it forward (it asks the given display for its time). "--display=...", which Qt would ignore
# (and so open the clock on DISPLAY's server), is refused with the form Qt reads.
source "$(dirname "$0")/lib.sh"

WINDOW_X=100
WINDOW_Y=200

rig_begin
# Room for eight windows of the clock's size side by side.
rig_start_x 1200x522x24 || exit 1
OTHER=$DISPLAY
rig_start_x || exit 1
GIVEN=$DISPLAY
rig_start_wm
rig_start_session_bus || exit 1
prepare_digit_pictures
write_conf '[Options]' 'Left=1500' 'Top=3000'

start_on_given() {
    DISPLAY=$OTHER "$QUORVINET" -display "$GIVEN" >"$RIG_DIR/clock.log" 2>&1 &
    CLOCK_PID=$!
    rig_track "$CLOCK_PID"
}
whole_reading() {
    local now
    now=$(read_digits "$WINDOW_X" "$WINDOW_Y")
    [[ "$now" =~ ^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$ ]] && echo "$now"
}
reading_other_than() {
    local now
    now=$(whole_reading) && [[ "$now" != "$1" ]] && echo "$now"
}

# A first run tells the number the clock's window gets; run again the same way, the clock's window gets
# that number again, in whichever client slot the display then gives it.
start_on_given
WID=$(clock_window) || { echo "FAIL - the clock did not appear on the display it was given"; exit 1; }
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" || { echo "FAIL - the first clock did not end"; exit 1; }

# On DISPLAY's server, windows of another program with that number in each of the first slots.
DISPLAY=$OTHER "$RIG_X11PROBE" decoys "$WID" 8 120 >"$RIG_DIR/decoy.out" 2>&1 &
DECOY=$!
rig_track "$DECOY"
poll 50 grep -q ready "$RIG_DIR/decoy.out" >/dev/null || { echo "FAIL - no decoys: $(cat "$RIG_DIR/decoy.out")"; exit 1; }

start_on_given
AGAIN=$(clock_window) || { echo "FAIL - the clock did not appear again"; exit 1; }
check "a window on DISPLAY's server carries the id of the clock's window ($AGAIN)" \
    grep -qw "$((AGAIN))" <(head -n1 "$RIG_DIR/decoy.out")
first=$(poll 50 whole_reading) || first=""
check "the clock shows the time on the display it was given ($first)" test -n "$first"
second=$(poll 30 reading_other_than "$first") || second=""
check "its seconds tick there ($first, then $second)" test -n "$second"
third=""
[[ -n "$second" ]] && { third=$(poll 30 reading_other_than "$second") || third=""; }
check "and tick on ($second, then $third)" test -n "$third"
# SHOT_DIR keeps both screens for a person to look at: the clock on one, the untouched windows on the other.
if [[ -n "${SHOT_DIR:-}" ]]; then
    import -window root "$SHOT_DIR/display-given.png"
    DISPLAY=$OTHER import -window root "$SHOT_DIR/display-other.png"
fi
# Two seconds drawn on the given display: a thread drawing them on the other one would have drawn there.
kill "$DECOY"
wait "$DECOY" 2>/dev/null || true
check "nothing was drawn into those windows ($(grep -vc ready "$RIG_DIR/decoy.out") drawings)" \
    test "$(grep -v ready "$RIG_DIR/decoy.out")" = ""

# A second start brings the clock forward on its display, asking that server for the time of the
# request; no window of the clock's shows up on DISPLAY's server meanwhile, not even for a moment.
DISPLAY=$OTHER stdbuf -oL xev -root -event substructure >"$RIG_DIR/other-root.out" 2>&1 &
WATCH=$!
rig_track "$WATCH"
xmessage -name other-program "another program" &
rig_track $!
OTHER_WINDOW=$(xdotool search --sync --classname '^other-program$' 2>/dev/null | head -n1)
xdotool windowactivate --sync "$OTHER_WINDOW" 2>/dev/null || true
clock_active() { [[ "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')" == "$(printf '0x%x' "$AGAIN")" ]]; }
other_active() { ! clock_active; }
check "another program has the focus" poll 30 other_active
status=0
DISPLAY=$OTHER timeout 20 "$QUORVINET" -display "$GIVEN" >"$RIG_DIR/second.log" 2>&1 || status=$?
check "a second start ends with status 0 (got $status: $(head -c 200 "$RIG_DIR/second.log"))" test "$status" -eq 0
check "... and the clock has the focus on its display" poll 50 clock_active
sleep 0.5
kill "$WATCH"
wait "$WATCH" 2>/dev/null || true
check "no window was made on DISPLAY's server ($(grep -c CreateNotify "$RIG_DIR/other-root.out") made)" \
    test "$(grep -c CreateNotify "$RIG_DIR/other-root.out")" -eq 0
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID"

# Qt reads its options only as "-display NAME": the form with '=' is refused, saying how to write it.
status=0
DISPLAY=$OTHER timeout 20 "$QUORVINET" --display="$GIVEN" >"$RIG_DIR/out" 2>"$RIG_DIR/err" || status=$?
check "--display=$GIVEN ends with status 2 (got $status)" test "$status" -eq 2
check "and says to write -display $GIVEN ($(head -n1 "$RIG_DIR/err"))" \
    grep -qF "write it as '-display $GIVEN'" "$RIG_DIR/err"
finish

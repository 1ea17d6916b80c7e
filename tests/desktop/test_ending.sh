#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The place the clock was dragged to survives every way the program ends: a request to end (SIGTERM,
# SIGHUP, SIGINT) ends it cleanly, and even SIGKILL, which nothing can catch, finds the place stored.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
rig_start_tray

dx=30
for signal in TERM HUP INT KILL; do
    # A shell starts background jobs with SIGINT ignored, and an ignored signal stays ignored.
    start_clock env --default-signal=INT
    WID=$(clock_window) || { echo "FAIL - the clock window did not appear before SIG$signal"; exit 1; }
    wait_tray_icon >/dev/null || { echo "FAIL - no tray icon before SIG$signal"; exit 1; }
    sleep 0.3
    start=$(window_position "$WID")
    place=$(drag_clock "$dx" 20) || place=""
    check "dragged toward ($dx, 20) before SIG$signal (from $start to $place)" moved_toward "$start" "$place" "$dx" 20
    read -r px py <<<"$place"
    # The window manager moves the window and keeps the release to itself: the drag ends, and stores
    # the place, once the clock sees the button up and the window at rest.
    check "the drag stored its place before SIG$signal" wait_stored_place $((${px:-0} * 15)) $((${py:-0} * 15))
    kill -s "$signal" "$CLOCK_PID"
    check "SIG$signal ends the clock" wait_exit "$CLOCK_PID" 50
    status=0
    wait "$CLOCK_PID" 2>/dev/null || status=$?
    if [[ "$signal" != KILL ]]; then
        check "SIG$signal is a clean end (status $status)" test "$status" -eq 0
        check "SIG$signal takes the icon out of the tray" test "$(embedded_clock_windows)" -eq 0
    fi
    check "after SIG$signal Left is the dragged place ($(conf_value Options Left) = ${px:-?} x 15)" \
        test "$(conf_value Options Left)" = "$((${px:-0} * 15))"
    check "after SIG$signal Top is the dragged place ($(conf_value Options Top) = ${py:-?} x 15)" \
        test "$(conf_value Options Top)" = "$((${py:-0} * 15))"
    dx=$((dx + 30))
done

finish

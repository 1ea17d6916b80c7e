#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock under a compositing X window manager (openbox with xcompmgr), and a compositor that stops or
# starts while the clock runs. The visual is chosen once at start; the X shape always stays, so the
# outline is right in every case: with a compositor from the start the edge is smoothed by the mask's
# greys; once the compositor stops, the X server cuts the window to its shape.
source "$(dirname "$0")/lib.sh"

# xcompmgr paints the desktop mid-grey unless the root window has a background picture; the plain X
# server is given the same colour, so the desktop looks alike with the compositor and without.
DESKTOP_COLOUR='#808080'
WINDOW_X=100
WINDOW_Y=200

start_compositor() {
    xcompmgr >"$RIG_DIR/xcompmgr.log" 2>&1 &
    COMPOSITOR_PID=$!
    rig_track "$COMPOSITOR_PID"
    rig_wait_for 100 "$RIG_X11PROBE" selection-owner _NET_WM_CM_S0 ||
        { rig_log "xcompmgr did not start: $(cat "$RIG_DIR/xcompmgr.log")"; return 1; }
    sleep 0.5
}

stop_compositor() {
    kill "$COMPOSITOR_PID"
    wait "$COMPOSITOR_PID" 2>/dev/null || true
    rig_wait_for 50 bash -c "! '$RIG_X11PROBE' selection-owner _NET_WM_CM_S0"
    sleep 0.5
}

shot_clock() {
    import -window root -crop "300x261+$WINDOW_X+$WINDOW_Y" +repage "$1"
    [[ -z "${KEEP_SHOTS:-}" ]] || cp "$1" "$KEEP_SHOTS/compmgr-$2.png"
}

# The face cut to the outline without smoothing, over the desktop: the X shape alone.
expected_shaped_clock() {
    convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white "$RIG_DIR/holes.png"
    convert "$SOURCE_DIR/resources/face.png" \( -size 300x261 "xc:$DESKTOP_COLOUR" \) "$RIG_DIR/holes.png" \
        -composite "$1"
}

corners_show_desktop() {
    local corner
    for corner in "0 0" "299 0" "0 260" "299 260"; do
        # shellcheck disable=SC2086
        [[ "$(pixel_colour "$1" $corner)" == "$DESKTOP_COLOUR" ]] || return 1
    done
}

rig_begin
rig_start_x
rig_start_wm
xsetroot -solid "$DESKTOP_COLOUR"
shot="$RIG_DIR/shot.png"
expected_composited_clock "$RIG_DIR/composited.png" "$DESKTOP_COLOUR"
expected_shaped_clock "$RIG_DIR/shaped.png"

# A compositor from the start: an alpha channel, the edge smoothed.
start_compositor
write_conf '[Options]' "Left=$((WINDOW_X * 15))" "Top=$((WINDOW_Y * 15))"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
check "with a compositor the window has an alpha channel" grep -q 'Depth: 32' <(xwininfo -id "$WID")
sleep 1
shot_clock "$shot" composited
check "the corners show the desktop" corners_show_desktop "$shot"
cp "$RIG_DIR/composited.png" "$RIG_DIR/expected.png"
differing=$(differing_pixels "$shot" "$RIG_DIR/expected.png")
check "face inside, smoothed edge, desktop outside ($differing pixels differ)" test "$differing" -le 20

# The compositor stops: the server draws the window itself, cut to its shape.
stop_compositor
shot_clock "$shot" stopped
check "compositor stopped: the corners still show the desktop" corners_show_desktop "$shot"
cp "$RIG_DIR/shaped.png" "$RIG_DIR/expected.png"
without_edge "$shot"
without_edge "$RIG_DIR/expected.png"
differing=$(differing_pixels "$shot" "$RIG_DIR/expected.png")
check "compositor stopped: face inside the shape, desktop outside ($differing pixels differ)" test "$differing" -le 20
check "compositor stopped: the clock runs on" kill -0 "$CLOCK_PID"

# Started again, it composites the window with its alpha channel once more.
start_compositor
shot_clock "$shot" restarted
cp "$RIG_DIR/composited.png" "$RIG_DIR/expected.png"
differing=$(differing_pixels "$shot" "$RIG_DIR/expected.png")
check "compositor back: the smoothed edge again ($differing pixels differ)" test "$differing" -le 20
# A window manager's Close: openbox gives the clock, a dock there, none of its own.
"$RIG_X11PROBE" delete-window "$WID"
check "the clock ends" wait_exit "$CLOCK_PID" 50
stop_compositor

# No compositor at start: the opaque window and its shape, as ever, also once a compositor starts.
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear the second time"; exit 1; }
check "without a compositor the window is opaque (24-bit)" grep -q 'Depth: 24' <(xwininfo -id "$WID")
start_compositor
shot_clock "$shot" late
check "compositor started later: the corners show the desktop" corners_show_desktop "$shot"
cp "$RIG_DIR/shaped.png" "$RIG_DIR/expected.png"
differing=$(differing_pixels "$shot" "$RIG_DIR/expected.png")
check "compositor started later: face inside the shape, desktop outside ($differing pixels differ)" \
    test "$differing" -le 20
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"
"$RIG_X11PROBE" delete-window "$WID"
check "the clock ends" wait_exit "$CLOCK_PID" 50
finish

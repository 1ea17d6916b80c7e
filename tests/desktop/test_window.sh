#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock window on a real X server: size, place, outline, stacking, taskbar, single instance,
# position stored on a close request.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
# A second start reaches the running clock over the session bus.
rig_start_session_bus
ROOT_COLOUR='#2e5d8c'
xsetroot -solid "$ROOT_COLOUR"

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=1'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }

check "window is 300 x 261 at the stored 1500, 3000 twips (100, 200)" \
    test "$(window_position "$WID")" = "100 200"
check "stored OnTop=1 keeps the window above others" grep -q _NET_WM_STATE_ABOVE <(net_wm_state "$WID")
check "no taskbar entry" grep -q _NET_WM_STATE_SKIP_TASKBAR <(net_wm_state "$WID")
check "no pager entry" grep -q _NET_WM_STATE_SKIP_PAGER <(net_wm_state "$WID")
check "no title bar or frame from the window manager" \
    test "$(xprop -id "$WID" _NET_FRAME_EXTENTS | grep -o '[0-9]*' | awk '{s += $1} END {print s + 0}')" = 0

# The panel: the hot spot lowers it; unticking "OnTop" and clicking "Rec in Reg" takes the same window
# out of the band above others and stores the choice.
xdotool mousemove --window "$WID" 180 160 click 1
sleep 0.6
xdotool mousemove --window "$WID" 107 147 click 1
sleep 0.2
check "ticking the box alone changes nothing" grep -q _NET_WM_STATE_ABOVE <(net_wm_state "$WID")
above_others() { grep -q _NET_WM_STATE_ABOVE <(net_wm_state "$WID"); }
not_above_others() { ! above_others; }
stored_on_top() { [[ "$(conf_value Options OnTop)" == "$1" ]]; }
xdotool mousemove --window "$WID" 115 169 click 1
check "Rec in Reg with the box unticked: no longer above others" rig_wait_for 30 not_above_others
check "the switch kept the window and its taskbar state" grep -q _NET_WM_STATE_SKIP_TASKBAR <(net_wm_state "$WID")
check "Rec in Reg stored OnTop=0" rig_wait_for 30 stored_on_top 0
xdotool mousemove --window "$WID" 107 147 click 1
sleep 0.2
xdotool mousemove --window "$WID" 115 169 click 1
check "Rec in Reg with the box ticked: above others again" rig_wait_for 30 above_others
check "Rec in Reg stored OnTop=1" rig_wait_for 30 stored_on_top 1
xdotool mousemove --window "$WID" 110 190 click 1
sleep 0.6

# The outline: where the mask is white the desktop shows through, elsewhere the face. The digit row
# is painted by the clock itself and left out of the comparison.
sleep 1
shot="$RIG_DIR/shot.png"
import -window root -crop 300x261+100+200 +repage "$shot"
convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white "$RIG_DIR/holes.png"
convert "$SOURCE_DIR/resources/face.png" \( -size 300x261 "xc:$ROOT_COLOUR" \) "$RIG_DIR/holes.png" \
    -composite "$RIG_DIR/expected.png"
for image in "$shot" "$RIG_DIR/expected.png"; do
    convert "$image" -fill magenta -draw 'rectangle 43,213 259,242' "$image"
done
differing=$(compare -metric AE -fuzz 2% "$shot" "$RIG_DIR/expected.png" null: 2>&1 || true)
check "screenshot matches face inside the outline and desktop outside ($differing pixels differ)" \
    test "$differing" -le 20
hole_pixels=$(convert "$RIG_DIR/holes.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
check "the mask cuts something away ($hole_pixels hole pixels)" test "$hole_pixels" -gt 1000

# A second start ends at once, quietly, without a second window and without touching the store.
before=$(md5sum "$(conf_file)")
"$QUORVINET" >"$RIG_DIR/second.log" 2>&1 &
SECOND=$!
check "second start ends by itself" wait_exit "$SECOND" 100
wait "$SECOND"
check "second start exits with status 0" test $? -eq 0
check "second start prints nothing" test ! -s "$RIG_DIR/second.log"
check "second start leaves the settings file alone" test "$before" = "$(md5sum "$(conf_file)")"
clock_windows() {
    local id count=0
    for id in $(xdotool search --all --onlyvisible --class quorvinet 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Width: 300' && count=$((count + 1))
    done
    echo "$count"
}
check "still one clock window" test "$(clock_windows)" -eq 1

# A close request from the window manager stores where the window is.
xdotool windowmove "$WID" 250 120
wait_position "$WID" "250 120" || true
# What the window manager's Close sends the window; openbox itself no longer closes the clock, a dock
# there, on request (_NET_CLOSE_WINDOW, which wmctrl -c sends).
"$RIG_X11PROBE" delete-window "$WID"
check "clock ends after the close request" wait_exit "$CLOCK_PID" 50
check "Left stored in twips" test "$(conf_value Options Left)" = 3750
check "Top stored in twips" test "$(conf_value Options Top)" = 1800
check "OnTop kept" test "$(conf_value Options OnTop)" = 1

# First run: the default place, and nothing written until the window closes.
rm -rf "$XDG_CONFIG_HOME/Quorvinet"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear on the first run"; exit 1; }
check "first run at 512, 384 twips (34, 26)" test "$(window_position "$WID")" = "34 26"
check "first run not above others" bash -c "! grep -q _NET_WM_STATE_ABOVE <<<'$(net_wm_state "$WID")'"
check "first run writes no settings" test ! -e "$(conf_file)"
wmctrl -i -c "$WID"
wait_exit "$CLOCK_PID" 50 || true

finish

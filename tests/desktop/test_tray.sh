#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notification-area icon and the two menus on a real X server with a tray host: the icon is
# embedded, the right button on it opens the tray menu, "Hide" and "Show" unmap and map the window, a
# drag moves it and "Exit" stores where it went and takes the icon away. Without a tray host "Hide" is
# unavailable, and becomes available once one appears.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

# --- No notification area: hiding would lose the window, so "Hide" is unavailable.
no_tray_host() { ! rig_tray_ready >/dev/null 2>&1; }
check "no tray host is running" no_tray_host
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=none
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
hide_dark=$(dark_pixels_of_item "$MENU" 0)
sheduler_dark=$(dark_pixels_of_item "$MENU" 1)
check "without a tray \"Hide\" is greyed ($hide_dark dark pixels) beside \"Sheduler\" ($sheduler_dark)" \
    test "$hide_dark" -eq 0 -a "$sheduler_dark" -gt 20
click_item "$MENU" 0
check "choosing the greyed \"Hide\" leaves the window mapped" test "$(map_state "$WID")" = IsViewable
xdotool key Escape
sleep 0.3

# --- A tray host appears: the icon goes into it and "Hide" becomes available.
rig_start_tray
TRAY_PID=${RIG_PIDS[-1]}
ICON=$(wait_tray_icon) || { echo "FAIL - the icon was not embedded into the tray host"; exit 1; }
check "the icon is a 22 x 22 window embedded in the tray host" test -n "$ICON"
check "exactly one icon of the clock in the tray" test "$(embedded_clock_windows)" -eq 1
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
hide_dark=$(dark_pixels_of_item "$MENU" 0)
check "with a tray \"Hide\" is available ($hide_dark dark pixels)" test "$hide_dark" -gt 20
xdotool key Escape
sleep 0.3

# --- The icon: only the right button opens the tray menu.
xdotool mousemove --window "$ICON" 11 11 click 1
check "a left click on the icon opens nothing" no_menu_opens
xdotool mousemove --window "$ICON" 11 11 click --repeat 2 --delay 80 1
check "a left double click on the icon opens nothing" no_menu_opens
xdotool mousemove --window "$ICON" 11 11 click 2
check "a middle click on the icon opens nothing" no_menu_opens
check "the window is still shown" test "$(map_state "$WID")" = IsViewable

MENU=$(tray_menu) || MENU=""
check "a right click on the icon opens the tray menu" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    read -r mx my <<<"$(window_position "$MENU")"
    read -r ix iy <<<"$(window_position "$ICON")"
    check "the tray menu opens at the pointer on the icon ($mx, $my)" \
        test $((mx <= ix + 11 && ix + 11 <= mx + 200 && my <= iy + 11 && iy + 11 <= my + 200)) -eq 1
    show_dark=$(dark_pixels_of_item "$MENU" 0)
    check "\"Show\" is greyed while the window is shown ($show_dark dark pixels)" test "$show_dark" -eq 0
    xdotool key Escape
    sleep 0.3
fi

# --- Hide from the face menu, Show from the tray menu.
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
click_item "$MENU" 0
check "\"Hide\" unmaps the window" wait_map_state "$WID" IsUnMapped
check "the icon stays in the tray while hidden" test "$(tray_icon)" = "$ICON"
MENU=$(tray_menu) || { echo "FAIL - the tray menu did not open while hidden"; exit 1; }
show_dark=$(dark_pixels_of_item "$MENU" 0)
check "\"Show\" is available while hidden ($show_dark dark pixels)" test "$show_dark" -gt 20
click_item "$MENU" 0
check "\"Show\" maps the window again" wait_map_state "$WID" IsViewable
check "shown again where it was (34, 26)" wait_position "$WID" "34 26"

# --- A drag on the face moves the window; "Exit" stores where it went and takes the icon away.
PLACE=$(drag_clock 40 30) || PLACE=""
check "the drag moved the window toward (40, 30) (to $PLACE)" moved_toward "34 26" "$PLACE" 40 30
read -r px py <<<"${PLACE:-0 0}"
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
click_item "$MENU" 2
check "\"Exit\" on the face menu ends the clock" wait_exit "$CLOCK_PID" 50
status=0
wait "$CLOCK_PID" || status=$?
check "it ends with status 0" test "$status" -eq 0
check "Left stored in twips ($px x 15)" test "$(conf_value Options Left)" = $((px * 15))
check "Top stored in twips ($py x 15)" test "$(conf_value Options Top)" = $((py * 15))
check "the icon is gone from the tray" test "$(embedded_clock_windows)" -eq 0

# --- Started with the tray host running: the icon is there at once; "Exit" on the tray menu.
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear again"; exit 1; }
check "the window is back at the stored place" wait_position "$WID" "$px $py"
ICON=$(wait_tray_icon) || { echo "FAIL - the icon was not embedded on the second run"; exit 1; }
MENU=$(tray_menu) || { echo "FAIL - the tray menu did not open on the second run"; exit 1; }
click_item "$MENU" 2
check "\"Exit\" on the tray menu ends the clock" wait_exit "$CLOCK_PID" 50
check "the icon is gone from the tray after the second run" test "$(embedded_clock_windows)" -eq 0

# --- Hidden when the tray host goes away: the clock shows itself again instead of being lost.
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear on the third run"; exit 1; }
wait_tray_icon >/dev/null || { echo "FAIL - the icon was not embedded on the third run"; exit 1; }
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
click_item "$MENU" 0
check "hidden again" wait_map_state "$WID" IsUnMapped
kill "$TRAY_PID"
check "the clock comes back when the tray host ends" wait_map_state "$WID" IsViewable

finish

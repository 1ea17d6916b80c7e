#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The face menu from the keyboard on a real X server: the clock takes the focus from the window
# manager or from a click on its face, and the Menu key or Shift+F10 then opens the face menu on the
# face, with its default item ready for Enter. On a Russian layout the events list's letter keys still
# work.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
rig_start_tray

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=$(wait_tray_icon) || { echo "FAIL - the icon was not embedded into the tray host"; exit 1; }
ROOT=$(xwininfo -root | awk '/Window id:/ {print $4}')

focus_is_clock() { test "$(xdotool getwindowfocus)" = "$((WID))"; }
menu_on_face() {
    local mx my
    read -r mx my <<<"$(window_position "$1")"
    ((100 <= mx && mx < 400 && 200 <= my && my < 461))
}

# --- Focus from the window manager, then the Menu key.
xdotool windowactivate --sync "$WID"
check "the window manager gives the clock the focus" poll 30 focus_is_clock
xdotool key Menu
MENU=$(wait_menu) || MENU=""
check "the Menu key opens the face menu" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    check "the menu opens on the face" menu_on_face "$MENU"
    # SHOT_DIR keeps a screenshot of the open menu for a person to look at.
    [[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/keyboard-menu.png"
    xdotool key Escape
    check "Escape closes it" no_menu_opens
fi

# --- Focus elsewhere: the keys do nothing to the clock.
xdotool windowfocus --sync "$ROOT"
xdotool key Menu
check "without the focus the Menu key opens nothing" no_menu_opens
xdotool key shift+F10
check "without the focus Shift+F10 opens nothing" no_menu_opens

# --- A click on the face gives the focus back; Shift+F10 opens the menu and Enter takes "Hide".
xdotool mousemove --window "$WID" 60 60 click 1
check "a click on the face gives the clock the focus" poll 30 focus_is_clock
check "the click moved nothing" test "$(window_position "$WID")" = "100 200"
xdotool key shift+F10
MENU=$(wait_menu) || MENU=""
check "Shift+F10 opens the face menu" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    check "the menu opens on the face" menu_on_face "$MENU"
    xdotool key Return
    check "Enter takes the default item \"Hide\"" wait_map_state "$WID" IsUnMapped
fi

# --- Dragging with the mouse still moves the window once it has the focus.
MENU=$(tray_menu) || MENU=""
check "the tray menu opens" test -n "$MENU"
[[ -n "$MENU" ]] && click_item "$MENU" 0
check "\"Show\" brings the window back" wait_map_state "$WID" IsViewable
PLACE=$(drag_clock 40 30) || PLACE=""
check "a drag on the focused face moves the window toward the pointer (to $PLACE)" \
    moved_toward "100 200" "$PLACE" 40 30

# --- On a Russian layout the events list's letter keys are the keys, whatever letters they type: the
# key of E (Cyrillic У) asks whether to delete, and does not just close the list.
write_conf '[Options]' 'Left=2100' 'Top=3450' 'OnTop=0' '[Alarms]' '0=07:30Y010 Wake up'
setxkbmap -layout ru
window_titled() { xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null | head -n1 | grep .; }
list_closed() { ! window_titled 'Events list' >/dev/null; }
MENU=$(face_menu) || MENU=""
[[ -n "$MENU" ]] && click_item "$MENU" 1 # "Sheduler"
LIST=$(poll 50 window_titled 'Events list') || LIST=""
check "\"Sheduler\" opens the events list" test -n "$LIST"
if [[ -n "$LIST" ]]; then
    xdotool windowactivate --sync "$LIST"
    xdotool key Cyrillic_u
    BOX=$(poll 30 window_titled 'Confirm remove!') || BOX=""
    check "the key of E on a Russian layout asks whether to delete" test -n "$BOX"
    [[ -n "$BOX" ]] && xdotool windowactivate --sync "$BOX" key Escape
    check "the list closes after the answer" poll 30 list_closed
    check "Cancel kept the event" grep -qx '0=07:30Y010 Wake up' "$(conf_file)"
fi
setxkbmap -layout us

finish

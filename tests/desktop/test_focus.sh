#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the focus goes when a window of the clock closes, on a real X server with openbox: back to the
# window that had it before (the clock, or the events list under a box or the editor), never to no
# window at all. Read from the X server and the window manager: the input focus and _NET_ACTIVE_WINDOW.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

rig_begin
rig_start_x
rig_start_wm
rig_start_tray

# "Sheduler" from the face menu, by the keyboard.
open_list() {
    xdotool key shift+F10
    wait_menu >/dev/null || return 1
    xdotool key Down Return
    titled 'Events list'
}

# --- An announcement while the clock has the focus: once the box is closed the clock has it again.
write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' '[Alarms]' '0=07:30Y010 Wake up'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:52 x0.5' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=$(wait_tray_icon) || { echo "FAIL - the icon was not embedded into the tray host"; exit 1; }
xdotool mousemove --window "$WID" 60 60 click 1
check "a click gives the clock the focus" wait_focus_on "$WID"
BOX=$(poll 600 find_titled "${CAPTION//[()]/.}") || BOX=""
check "the event is announced" test -n "$BOX"
if [[ -n "$BOX" ]]; then
    [[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/focus-announcement.png"
    press_on_box "$BOX" Return
    check "the box closes" closes "${CAPTION//[()]/.}"
    check "the clock has the focus again after the announcement" wait_focus_on "$WID"
fi

# --- Escape from the face menu.
xdotool key shift+F10
check "Shift+F10 opens the face menu" quietly wait_menu
xdotool key Escape
check "Escape closes it" no_menu_opens
check "the clock keeps the focus after the face menu" wait_focus_on "$WID"

# --- The events list, closed by a key and by its close box.
LIST=$(open_list) || LIST=""
check "\"Sheduler\" opens the list" test -n "$LIST"
check "the list has the focus" wait_focus_on "$LIST"
xdotool key Down
check "a key closes the list" closes 'Events list'
check "the clock has the focus after the list closed by a key" wait_focus_on "$WID"

LIST=$(open_list) || LIST=""
wmctrl -i -c "$LIST"
check "the close box closes the list" closes 'Events list'
check "the clock has the focus after the list's close box" wait_focus_on "$WID"

# --- A box and the editor opened from the list: the list has the focus again after each.
LIST=$(open_list) || LIST=""
check "the list opens again" wait_focus_on "$LIST"
xdotool key alt+d
CONFIRM=$(titled 'Confirm remove!') || CONFIRM=""
check "Alt+D asks whether to delete" test -n "$CONFIRM"
xdotool key Escape
check "Escape answers Cancel" closes 'Confirm remove!'
check "the list has the focus after the box" wait_focus_on "$LIST"
xdotool key alt+a
EDITOR=$(titled 'Events - time and message') || EDITOR=""
check "Alt+A opens the editor" test -n "$EDITOR"
xdotool key Escape
check "Escape closes the editor" closes 'Events - time and message'
check "the list has the focus after the editor" wait_focus_on "$LIST"
xdotool key Escape
check "Escape closes the list" closes 'Events list'
check "the clock has the focus at the end" wait_focus_on "$WID"
check "the event was kept" grep -qx '0=07:30Y010 Wake up' "$(conf_file)"

# --- "Show" from the tray menu brings the hidden clock back with the focus.
xdotool key shift+F10
wait_menu >/dev/null && xdotool key Return # "Hide"
check "\"Hide\" hides the clock" wait_map_state "$WID" IsUnMapped
MENU=$(tray_menu) || MENU=""
check "the tray menu opens" test -n "$MENU"
[[ -n "$MENU" ]] && click_item "$MENU" 0 # "Show"
check "\"Show\" shows the clock" wait_map_state "$WID" IsViewable
check "\"Show\" gives the clock the focus" wait_focus_on "$WID"

finish

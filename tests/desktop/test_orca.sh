#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The events list under the Orca screen reader, which listens to every key on the accessibility bus:
# Shift, Ctrl or Alt going down alone keeps the list open, so that Shift+Tab and the Alt+letter keys
# reach it. (Without a reader Qt reports those presses with their own modifier; under Orca it reports
# them with none, and they counted as unshifted keys, which close the list.)
source "$(dirname "$0")/lib.sh"

READER=(/usr/bin/python3 "$SOURCE_DIR/tests/desktop/atspi_reader.py")
ICON=""

rig_begin
rig_start_x
rig_start_wm
rig_start_session_bus
rig_start_atspi

orca --replace >"$RIG_DIR/orca.log" 2>&1 &
rig_track $!
orca_listening() { "${READER[@]}" tree orca >/dev/null 2>&1; }
poll 150 orca_listening >/dev/null || { echo "FAIL - Orca did not start: $(tail -5 "$RIG_DIR/orca.log")"; exit 1; }

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' \
    '[Alarms]' '0=06:15Y010 Wake up' '1=07:30Y1101,5 Team meeting'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }

find_titled() { xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null | head -n1 | grep .; }
shown() { find_titled "$1" >/dev/null; }
focused() { "${READER[@]}" focused Quorvinet 2>/dev/null | cut -d'|' -f2-3; }

MENU=$(face_menu) || MENU=""
[[ -n "$MENU" ]] && click_item "$MENU" 1 # "Sheduler"
LIST=$(poll 50 find_titled 'Events list') || { echo "FAIL - \"Sheduler\" opened no events list"; exit 1; }
xdotool windowactivate --sync "$LIST"
sleep 0.5
for modifier in Shift_L Control_L Alt_L; do
    xdotool keydown "$modifier"
    sleep 0.7
    check "$modifier going down keeps the list open under Orca" shown 'Events list'
    xdotool keyup "$modifier"
    sleep 0.3
done
xdotool key shift+Tab
sleep 0.7
check "Shift+Tab reaches the Delete button ($(focused))" test "$(focused)" = 'push button|Delete'
xdotool key alt+e
EDITOR=$(poll 50 find_titled 'Events - time and message') || EDITOR=""
check "Alt+E opens the editor" test -n "$EDITOR"
[[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/orca-editor.png"

finish

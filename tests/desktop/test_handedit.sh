#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program and a settings file the user edits by hand. A line of [Alarms] that is no event is
# named with its fault on standard error at start and in a "Warning!" box over the list, once, and stays
# in the file as written. An event typed into the file while the list is open survives the list's save,
# with its comment, numbered after the list's own, and a "Warning!" box and standard error say so.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

CONF=$(conf_file)
BAD='1=09:00Y0100 Tea'
ICON=none # no tray here: nothing to leave out when looking for the menu

no_warning() { test -z "$(warning_boxes)"; }
said() { grep -qF -- "$1" "$RIG_DIR/clock.log"; }
# No "Warning!" box comes within a second: the box the list opens with follows the list at once.
no_warning_comes() { ! poll 10 warning_box >/dev/null; }

# Opens the list from the face menu; prints its window.
open_list() {
    local menu
    xdotool mousemove --window "$WID" 60 60 click 3
    menu=$(wait_menu) || return 1
    click_item "$menu" 1
    titled 'Events list'
}

write_conf '[Options]' 'Left=1500' 'Top=1500' '' '[Alarms]' '# wake up on workdays' '0=07:30Y010 Wake up' "$BAD"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock did not appear"; cat "$RIG_DIR/clock.log"; exit 1; }
check "standard error names the line that is no event, and why" \
    poll 50 said "$BAD: it repeats every day (0 after Y or N), yet days follow the style digit"
check "... and says it stays in the file" said "kept in the file as written"
check "no box at start for it" no_warning

# --- The list says it too, once.
list=$(open_list) || { echo "FAIL - the events list did not open"; exit 1; }
box=$(poll 50 warning_box) || true
check "over the list a \"Warning!\" box names the line" test -n "$box"
shot handedit-unreadable
[[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return
check "the box closes" poll 30 no_warning

# --- An event typed by hand while the list is open, then a change in the list.
printf '%s\n' '# tea, typed by hand' '5=16:00Y010 Tea by hand' >>"$CONF"
xdotool windowactivate --sync "$list" key shift+space
wmctrl -i -c "$list"
box=$(poll 50 warning_box) || true
check "closing the list says in a \"Warning!\" box what it kept" test -n "$box"
shot handedit-kept
check "standard error names the kept line" poll 30 said '2=16:00Y010 Tea by hand'
[[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return
check "the box closes" poll 30 no_warning

expected=$(printf '%s\n' '[Options]' 'Left=1500' 'Top=1500' '' '[Alarms]' '# wake up on workdays' \
    '0=07:30N010 Wake up' "$BAD" '# tea, typed by hand' '2=16:00Y010 Tea by hand')
check "the file holds the list's change, the unreadable line as written and the typed event with its comment" \
    test "$(cat "$CONF")" = "$expected"
[[ "$(cat "$CONF")" == "$expected" ]] || cat "$CONF"

# --- Opened again: the typed event is listed and nothing is said of the unreadable line any more.
list=$(open_list) || { echo "FAIL - the events list did not open again"; exit 1; }
check "the list opened again shows no box" no_warning_comes
shot handedit-again
wmctrl -i -c "$list"
check "the list closes" poll 30 no_warning

finish

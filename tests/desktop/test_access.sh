#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keyboard road with a screen reader listening: the real program on a desktop with the accessibility
# bus, a StatusNotifierItem tray host and a key listener registered on the bus as a screen reader
# registers one (every key passes through it before the program gets it). Only keys drive the program
# once the clock has the focus: Shift+F10 opens the face menu, "Sheduler" the events list; in the list
# Shift+Tab goes round the controls, Shift+Down to the second line, Shift+Space switches it off, Alt+E
# edits it and Enter on OK saves; Escape closes the list, and the focus is back on the clock. The panel
# is lowered, used and raised from the keyboard. What a reader says is read over the bus (roles, names,
# states, descriptions), not from the program's own objects.
source "$(dirname "$0")/lib.sh"

READER=(/usr/bin/python3 "$SOURCE_DIR/tests/desktop/atspi_reader.py")
APP=Quorvinet
ICON="" # no XEmbed icon here: the item lives in the StatusNotifierItem host

rig_begin
rig_start_x
rig_start_wm
rig_start_session_bus
rig_start_atspi
rig_start_xfce_panel

shot() { [[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/access-$1.png" || true; }

# --- A screen reader's key listener.
"${READER[@]}" listen >"$RIG_DIR/listener.out" 2>"$RIG_DIR/listener.err" &
rig_track $!
poll 100 grep -qs listening "$RIG_DIR/listener.out" >/dev/null ||
    { echo "FAIL - no key listener on the accessibility bus: $(cat "$RIG_DIR/listener.err")"; exit 1; }

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' \
    '[Alarms]' '0=06:15Y010 Wake up' '1=07:30Y1101,5 Team meeting'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }

tree() { "${READER[@]}" tree "$1" 2>/dev/null; }
focused() { "${READER[@]}" focused "$APP" 2>/dev/null; }
# The line of the focused object, once it matches the extended regular expression $1.
focus_matches() { focused | grep -E "$1"; }
wait_focus() { poll 30 focus_matches "$1" >/dev/null; }
# An object of the application in the reader's tree: "ROLE|NAME|DESCRIPTION" as a regular expression on
# the line without its depth and states.
has_object() { tree "$APP" | cut -d'|' -f2-4 | grep -Eq "^$1\$"; }
object_states() { tree "$APP" | cut -d'|' -f2-5 | grep -E "^$1\|" | head -n1 | cut -d'|' -f4; }
states_hold() { local states; states=$(object_states "$1"); for s in "${@:2}"; do [[ ",$states," == *",$s,"* ]] || return 1; done; }
states_lack() { local states; states=$(object_states "$1"); for s in "${@:2}"; do [[ ",$states," != *",$s,"* ]] || return 1; done; }

shown() { find_titled "$1" >/dev/null; }
stored_alarm() { conf_value Alarms "$1" | sed -e 's/^"\(.*\)"$/\1/'; }

check "the program is on the accessibility bus" quietly poll 100 has_object "application\|$APP\|.*"

# --- The tray item: its title, which StatusNotifierItem hosts give as the item's name, is the
# program's, and the designed tip is kept. (xfce4-panel itself names no item for a reader; its button
# is read here only to see that the item is there.)
tray_service() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
        grep -o "'[^']*'" | tr -d "'" | head -n1 | cut -d/ -f1 | grep .
}
item_property() {
    gdbus call --session -d "$SERVICE" -o /StatusNotifierItem \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1" 2>/dev/null
}
SERVICE=$(poll 100 tray_service) || SERVICE=""
check "the clock's item reached the tray host" test -n "$SERVICE"
check "the item's title is \"$APP\" ($(item_property Title))" test "$(item_property Title)" = "(<'$APP'>,)"
check "the icon's tip is still \"Click right button!\"" grep -q "'Click right button!'" <(item_property ToolTip)
# Whether xfce4-panel then shows the item as a button in its own accessible tree is the panel's affair,
# and comes and goes with its load: what the clock gives the host (title and tip) is checked above.

# --- What is out of sight is out of the reader's tree: the carriers below the face, the raised panel's
# controls no further than out of reach of Tab; the panel is a part of the clock, not a window of its own.
check "the panel is a panel inside the clock, not a frame" has_object "panel\|OnTop panel\|"
check "no part of a window is offered as a window frame" test "$(tree "$APP" | cut -d'|' -f2 | grep -c '^frame$')" = 0
# The clock's carriers hold the month, the day and the time: labels named by numbers alone.
no_carriers() { ! tree "$APP" | cut -d'|' -f2,3 | grep -Eq '^label\|([0-9]+|[0-9]{2}:[0-9]{2}:[0-9]{2})$'; }
check "the carriers below the face are not in the reader's tree" no_carriers
check "the hot spot is a button with a name" has_object "push button\|Show the OnTop panel\|"

# --- The way in: a second start, as a desktop shortcut would run it, brings the running clock forward
# with the focus, and ends.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
check "before it, the clock does not have the focus" sh -c "! test \"\$(xdotool getwindowfocus)\" = $((WID))"
second=0
timeout 20 "$QUORVINET" >"$RIG_DIR/second.log" 2>&1 || second=$?
check "the second start ended at once with status 0 ($second)" test "$second" -eq 0
check "the clock has the focus" wait_focus_on "$WID"

# --- The panel from the keyboard: Tab reaches the hot spot, Space lowers the panel and the focus goes
# onto its check box; "Rec in Reg" applies the tick, "Hide it!" raises the panel again.
xdotool key Tab
check "Tab reaches the hot spot" wait_focus "push button\|Show the OnTop panel\|"
xdotool key space
check "Space lowers the panel onto its check box" wait_focus "check box\|OnTop\|"
check "the check box is shown and unticked" states_hold "check box\|OnTop\|" showing focused
check "... and unticked" states_lack "check box\|OnTop\|" checked
shot panel-down
xdotool key space
check "Space ticks \"OnTop\"" quietly poll 30 states_hold "check box\|OnTop\|" checked
xdotool key Tab
check "Tab goes on to \"Rec in Reg\"" wait_focus "push button\|Rec in Reg\|"
xdotool key Return
on_top_stored() { test "$(conf_value Options OnTop)" = 1; }
clock_above() { net_wm_state "$WID" | grep -q _NET_WM_STATE_ABOVE; }
check "Enter on \"Rec in Reg\" stores the choice" quietly poll 30 on_top_stored
check "... and keeps the clock above other windows" quietly poll 30 clock_above
xdotool key Tab
check "Tab goes on to \"Hide it!\"" wait_focus "push button\|Hide it!\|"
xdotool key space
check "\"Hide it!\" raises the panel: the focus is back on the clock" wait_focus "filler\|Quorvinet clock"
xdotool key Tab
check "with the panel up Tab reaches the hot spot, not the panel's controls" \
    wait_focus "push button\|Show the OnTop panel\|"
shot panel-up

# --- Shift+F10 opens the face menu; "Sheduler" is the item below the default one.
xdotool key shift+F10
MENU=$(wait_menu) || MENU=""
check "Shift+F10 opens the face menu" test -n "$MENU"
shot face-menu
xdotool key Down Return
LIST=$(titled 'Events list') || { echo "FAIL - \"Sheduler\" opened no events list"; exit 1; }
check "\"Sheduler\" opens the events list" test -n "$LIST"
check "the list has the focus" wait_focus_on "$LIST"
check "the first line is read with its marker in words and its days" \
    wait_focus "list item\|06:15, shows a message, Wake up\|every day\|"
shot list

# --- Shift and Alt going down alone keep the list open, as the reader passes them on.
for modifier in Shift_L Control_L Alt_L; do
    xdotool keydown "$modifier"
    sleep 0.5
    check "$modifier going down keeps the list open" shown 'Events list'
    xdotool keyup "$modifier"
done

# Shift+Tab round the buttons back to the list, Shift+Down to the second line.
order=""
for _ in 1 2 3 4; do
    xdotool key shift+Tab
    sleep 0.3
    order+="$(focused | cut -d'|' -f2-3);"
done
check "Shift+Tab goes round Delete, Edit, Add and back to the list (went $order)" \
    test "$order" = "push button|Delete;push button|Edit;push button|Add;list item|06:15, shows a message, Wake up;"
xdotool key shift+Down
check "Shift+Down moves to the second line, read with its days" \
    wait_focus "list item\|07:30, shows a message, Team meeting\|on Monday, Friday\|"
check "the calendar tells the same days" has_object "[a-z ]+\|Calendar of days\|on Monday, Friday"
check "the second line is ticked" states_hold "list item\|07:30, shows a message, Team meeting\|on Monday, Friday" checked
xdotool key shift+space
check "Shift+Space switches it off" \
    quietly poll 30 states_lack "list item\|07:30, shows a message, Team meeting\|on Monday, Friday" checked
check "the list is still open" shown 'Events list'
shot line-off

# --- Alt+E edits the line; a new time, then Shift+Tab back to OK, Enter saves.
xdotool key alt+e
EDITOR=$(titled 'Events - time and message') || EDITOR=""
check "Alt+E opens the editor" test -n "$EDITOR"
if [[ -n "$EDITOR" ]]; then
    check "the time box has the focus" wait_focus "text\|Time of day, hours and minutes\|"
    xdotool key ctrl+a
    xdotool type --delay 50 '08:45'
    xdotool key Return
    check "Enter in the time box presses nothing" shown 'Events - time and message'
    xdotool key shift+Tab shift+Tab shift+Tab
    check "Shift+Tab three times reaches OK" wait_focus "push button\|OK\|"
    shot editor-ok
    xdotool key Return
    check "Enter on OK saves and closes the editor" quietly poll 30 gone 'Events - time and message'
    check "the focus is back on the list" wait_focus_on "$LIST"
    check "the edited line is current, still off, at its new time" \
        wait_focus "list item\|08:45, shows a message, Team meeting\|on Monday, Friday\|"
    check "... and unticked" states_lack "list item\|08:45, shows a message, Team meeting\|on Monday, Friday" checked
fi

# --- Escape closes the list; the focus is back on the clock; the file holds the change.
xdotool key Escape
check "Escape closes the list" quietly poll 30 gone 'Events list'
check "the focus is back on the clock" wait_focus_on "$WID"
check "the reader is back on the hot spot, where the keyboard left the clock" \
    wait_focus "push button\|Show the OnTop panel\|"
shot closed
check "the file holds the edited event, switched off" test "$(stored_alarm 1)" = '08:45N1101,5 Team meeting'
check "the other event is kept" test "$(stored_alarm 0)" = '06:15Y010 Wake up'

finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of values and changes, read over the accessibility bus as a reader reads
# it: the events the program sends (focus, states, names, text) and the focused object's name, value
# and states. A hidden clock sends no news; decoration is not offered; the panel's controls are not
# reported shown while the panel is up; the face menu has a name. In the events list the current line is
# told on entering the list and after each move, and a ticked or cleared line as such; in the editor a
# drop-down list is named by its label, its value is read when it is focused and when it changes, and a
# chosen day is told as selected.
source "$(dirname "$0")/lib.sh"

READER=(/usr/bin/python3 "$SOURCE_DIR/tests/desktop/atspi_reader.py")
APP=Quorvinet
CAPTION='Hey, sclerotic! :-)'
BOX_NAME=${CAPTION//[()]/.}
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

rig_begin
rig_start_x
rig_start_wm
rig_start_session_bus
rig_start_atspi
rig_start_tray

tree() { "${READER[@]}" tree "$APP" 2>/dev/null; }
focused() { "${READER[@]}" focused "$APP" 2>/dev/null; }
# The focused object's "role|name|description|states|value", once it matches the regular expression $1.
focus_matches() { focused | cut -d'|' -f2- | grep -E "$1"; }
wait_focus() { poll 30 focus_matches "$1" >/dev/null; }
object_states() { tree | cut -d'|' -f2-5 | grep -E "^$1\|" | head -n1 | cut -d'|' -f4; }
states_lack() { local states; states=$(object_states "$1"); [[ -n "$states" ]] || return 1; for s in "${@:2}"; do [[ ",$states," != *",$s,"* ]] || return 1; done; }
states_hold() { local states; states=$(object_states "$1"); for s in "${@:2}"; do [[ ",$states," == *",$s,"* ]] || return 1; done; }

# The events the program sent since mark $1 (a line count of the log), as "event|detail|role|name|value".
EVENTS="$RIG_DIR/events.out"
mark() { wc -l <"$EVENTS"; }
events_since() { tail -n +"$(($1 + 1))" "$EVENTS" | cut -d'|' -f1-5; }
heard() { events_since "$1" | grep -Eq "$2"; }
wait_heard() { poll 30 heard "$1" "$2" >/dev/null; }

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' \
    '[Alarms]' '0=06:15Y010 Wake up' '1=07:30Y1101,5 Team meeting'
# Monday 07:29:20, at twice the pace: "Team meeting" is announced some seconds after the start, once
# the clock has been hidden.
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:20 x2' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=$(wait_tray_icon) || { echo "FAIL - no tray icon"; exit 1; }
check "the program is on the accessibility bus" quietly poll 100 sh -c "${READER[*]} tree $APP >/dev/null 2>&1"

"${READER[@]}" events "$APP" >"$EVENTS" 2>"$RIG_DIR/events.err" &
rig_track $!
poll 100 grep -qs listening "$EVENTS" >/dev/null || { echo "FAIL - no event listener: $(cat "$RIG_DIR/events.err")"; exit 1; }

xdotool mousemove --window "$WID" 60 60 click 1
AT_MENU=$(mark)
xdotool key shift+F10
MENU=$(wait_menu) || MENU=""
check "Shift+F10 opens the face menu" test -n "$MENU"
check "the face menu is told by its name" wait_heard "$AT_MENU" '^object:state-changed:showing\|1\|popup menu\|Clock menu\|'

# --- Hidden, the clock sends no news: not a new name each second, nor each minute. Watched until the
# event's box comes, over a minute's change.
AT_HIDE=$(mark)
xdotool key Return # "Hide"
check "\"Hide\" hides the clock" wait_map_state "$WID" IsUnMapped
BOX=$(poll 600 find_titled "$BOX_NAME") || BOX=""
check "the event is announced while the clock is hidden" test -n "$BOX"
news_while_hidden() { events_since "$AT_HIDE" | grep -E '^object:property-change:accessible-name\|' | grep -E '[0-9]{2}:[0-9]{2}'; }
no_news_while_hidden() { ! news_while_hidden | grep -q .; }
check "no name changed while the clock was hidden ($(news_while_hidden | head -n3 | tr '\n' ' '))" no_news_while_hidden
[[ -n "$BOX" ]] && press_on_box "$BOX" Return
MENU=$(tray_menu) || MENU=""
[[ -n "$MENU" ]] && click_item "$MENU" 0 # "Show"
check "\"Show\" shows the clock" wait_map_state "$WID" IsViewable

# --- Names: every object a reader reaches in the clock has one, decoration is not offered at all.
unnamed() { tree | cut -d'|' -f1-3 | grep -E '^[0-9]+\|(filler|label|push button|check box|panel)\|$'; }
no_unnamed() { ! unnamed | grep -q .; }
check "no unnamed filler, label or control in the clock ($(unnamed | tr '\n' ' '))" no_unnamed
check "the raised panel's check box is not reported shown" states_lack "check box\|OnTop\|" visible showing
check "... nor \"Rec in Reg\"" states_lack "push button\|Rec in Reg\|" visible showing

# --- The events list: the current line on entering, after each move, ticked and cleared.
xdotool mousemove --window "$WID" 60 60 click 1
xdotool key shift+F10
wait_menu >/dev/null
AT_LIST=$(mark)
xdotool key Down Return
LIST=$(titled 'Events list') || { echo "FAIL - \"Sheduler\" opened no events list"; exit 1; }
check "entering the list tells its current line" \
    wait_heard "$AT_LIST" '^(focus:|object:state-changed:focused)\|[01]\|list item\|06:15, shows a message, Wake up\|'
AT_MOVE=$(mark)
xdotool key shift+Down
check "a move tells the new current line" \
    wait_heard "$AT_MOVE" '^(focus:|object:state-changed:focused)\|[01]\|list item\|07:30, shows a message, Team meeting\|'
AT_TICK=$(mark)
xdotool key shift+space
check "Shift+Space tells the line cleared" \
    wait_heard "$AT_TICK" '^object:state-changed:checked\|0\|list item\|07:30, shows a message, Team meeting\|'
AT_TICK=$(mark)
xdotool key shift+space
check "... and again ticked" \
    wait_heard "$AT_TICK" '^object:state-changed:checked\|1\|list item\|07:30, shows a message, Team meeting\|'

# --- The editor: the drop-down lists by their labels, with their values; days told as selected.
xdotool key alt+e
EDITOR=$(titled 'Events - time and message') || EDITOR=""
check "Alt+E opens the editor" test -n "$EDITOR"
check "the time box has the focus" wait_focus "^text\|Time of day"
xdotool key Tab
check "Tab reaches the recurrence, named by its label, its value read" \
    wait_focus "^combo box\|Recurrence\|.*\|On week day$"
AT_VALUE=$(mark)
xdotool key Down
check "Down changes the value, and the reader is told" \
    wait_heard "$AT_VALUE" '\|combo box\|Recurrence\|On month day$'
check "the focused list reads its new value" wait_focus "^combo box\|Recurrence\|.*\|On month day$"
xdotool key Up
check "Up changes it back" wait_focus "^combo box\|Recurrence\|.*\|On week day$"
xdotool key Tab
check "Tab reaches the days, on their current line" wait_focus "^list item\|Monday\|"
DAY_CHANGE='^object:state-changed:selected\|[01]\|list item\|Monday\|'
AT_DAY=$(mark)
xdotool key space
check "Space on Monday tells its change of selection" wait_heard "$AT_DAY" "$DAY_CHANGE"
first=$(events_since "$AT_DAY" | grep -E "$DAY_CHANGE" | tail -n1 | cut -d'|' -f2)
AT_DAY=$(mark)
xdotool key space
check "Space again tells the change back" \
    wait_heard "$AT_DAY" "^object:state-changed:selected\\|$((1 - ${first:-0}))\\|list item\\|Monday\\|"
if [[ "${first:-0}" == 0 ]]; then
    check "Monday reads as selected" states_hold "list item\|Monday\|" selected
else
    check "Monday reads as not selected" states_lack "list item\|Monday\|" selected
fi
style_list() { tree | cut -d'|' -f2,3,6 | grep '^combo box|Message style|'; }
check "the style list is named by its label too, its value apart ($(style_list))" \
    test "$(style_list)" = 'combo box|Message style|Information'
xdotool key Escape
check "Escape closes the editor" quietly poll 30 gone 'Events - time and message'
xdotool key Escape
check "Escape closes the list" quietly poll 30 gone 'Events list'

finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The road of one event with the real program: "Sheduler" from the tray menu opens the events list,
# "Add" opens the editor, an event at 07:30 on Monday and Friday is entered with keys and clicks, and
# closing the list stores it in the settings file. Started again on a Monday at 07:29:57 the clock
# announces it at 07:30. An announcement that falls due while the list is open appears above it, and
# the list can be used while the box is open and after it is closed.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
MESSAGE='Team meeting'

rig_begin
rig_start_x
rig_start_wm
rig_start_tray

# The clock's icon: a 22 x 22 window of the clock's process inside the tray host.
find_tray_icon() {
    local id
    for id in $(xdotool search --all --pid "$CLOCK_PID" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 22' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Height: 22' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || continue
        echo "$id"
        return 0
    done
    return 1
}

shown() { find_titled "$1" >/dev/null; }
# The clocks below run at a fraction of real time, so that a start-up slowed down by a busy machine
# still ends before the event's minute.
announcement_box() { poll 600 find_titled "${CAPTION//[()]/.}"; }

# "Sheduler", the middle item of the tray menu.
open_list_from_tray() {
    local menu height
    xdotool mousemove --window "$ICON" 11 11 click 3
    menu=$(poll 30 open_menu) || return 1
    height=$(xwininfo -id "$menu" | awk '/Height:/ {print $NF}')
    xdotool mousemove --window "$menu" 30 $((height / 2)) click 1
    titled 'Events list'
}

# The stored value without the quotes the settings file may put around it.
stored_alarm() { conf_value Alarms "$1" | sed -e 's/^"\(.*\)"$/\1/'; }

# Position of window $1 in the window manager's stacking order, bottom first.
stacking_index() {
    local index=0 id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'); do
        index=$((index + 1))
        ((id == $1)) && { echo "$index"; return 0; }
    done
    echo 0
}

# --- The road of one event through the real windows.
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-13 14:07:30' LD_PRELOAD="$FAKETIME_LIB"
clock_window >/dev/null || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=$(poll 100 find_tray_icon) || { echo "FAIL - the icon did not reach the tray"; exit 1; }
LIST=$(open_list_from_tray) || { echo "FAIL - \"Sheduler\" in the tray menu opened no events list"; exit 1; }
check "\"Sheduler\" opens the events list" test -n "$LIST"

xdotool mousemove --window "$LIST" 94 128 click 1 # "&Add"
EDITOR=$(titled 'Events - time and message') || { echo "FAIL - \"Add\" opened no editor"; exit 1; }
check "\"Add\" opens the editor above all windows" grep -q _NET_WM_STATE_ABOVE <(net_wm_state "$EDITOR")
# Keys go where a user's would, to the focused window. The time box has the focus; the recurrence is
# already "On week day".
xdotool windowactivate --sync "$EDITOR"
xdotool key ctrl+a
xdotool type --delay 30 '07:30'
xdotool key Tab Tab
# The day list: Monday is its first line, Friday its fifth.
xdotool key space Down Down Down Down space
xdotool mousemove --window "$EDITOR" 280 100 click 1 # the message box
xdotool type --delay 30 "$MESSAGE"
xdotool mousemove --window "$EDITOR" 330 231 click 1 # the style list, showing "Question"
sleep 0.5
xdotool key Down Return # "Warning"
sleep 0.3
xdotool mousemove --window "$EDITOR" 241 300 click 1 # "OK"
check "\"OK\" closes the editor" closes 'Events - time and message'
check "the list stays open" shown 'Events list'
check "nothing is stored while the list is open" test -z "$(stored_alarm 0 2>/dev/null || true)"
xdotool windowactivate --sync "$LIST" key Escape
check "a key closes the list" closes 'Events list'
check "the settings file holds the stored form of the event ($(stored_alarm 0))" \
    test "$(stored_alarm 0)" = "07:30Y1121,5 $MESSAGE"
check "the recurrence chosen is kept as Rd" test "$(conf_value Options Rd)" = 1
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- The next Monday, a few seconds before 07:30.
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:57 x0.2' LD_PRELOAD="$FAKETIME_LIB"
clock_window >/dev/null || { echo "FAIL - the clock window did not appear on Monday"; exit 1; }
BOX=$(announcement_box) || BOX=""
check "on Monday at 07:30 the event is announced in a box titled '$CAPTION'" test -n "$BOX"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- Due while the events list is open.
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-18 07:29:50 x0.5' LD_PRELOAD="$FAKETIME_LIB"
clock_window >/dev/null || { echo "FAIL - the clock window did not appear on Friday"; exit 1; }
ICON=$(poll 100 find_tray_icon) || { echo "FAIL - the icon did not reach the tray on Friday"; exit 1; }
LIST=$(open_list_from_tray) || { echo "FAIL - the events list did not open on Friday"; exit 1; }
BOX=$(announcement_box) || BOX=""
check "the announcement appears while the list is open" test -n "$BOX"
if [[ -n "$BOX" ]]; then
    check "the box stands above the list" test "$(stacking_index "$BOX")" -gt "$(stacking_index "$LIST")"
    check "the list is still shown under it" shown 'Events list'
    # Usable while the box is open: the event's check box, beside the box, switches it off.
    xdotool mousemove --window "$LIST" 13 11 click 1
    sleep 0.3
    check "the box stays open while the list is used" shown "${CAPTION//[()]/.}"
    press_on_box "$BOX" Return
    check "the box closes" closes "${CAPTION//[()]/.}"
fi
# Still usable once the box is closed: Alt+A opens the editor, Esc closes it, and a key closes the
# list, which stores the event switched off while the box was open.
xdotool windowactivate --sync "$LIST" key alt+a
titled 'Events - time and message' >/dev/null || true
check "the list opens the editor after the announcement" shown 'Events - time and message'
xdotool key Escape
check "Esc closes the editor" closes 'Events - time and message'
xdotool windowactivate --sync "$LIST" key Escape
check "the list closes after the announcement" closes 'Events list'
check "the event switched off in the list is stored with N ($(stored_alarm 0))" \
    test "$(stored_alarm 0)" = "07:30N1121,5 $MESSAGE"
check "the clock is still running" kill -0 "$CLOCK_PID"

finish

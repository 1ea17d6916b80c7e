#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start is the keyboard's way to the clock: started while the clock runs, the program brings
# the running clock forward (shown if hidden, raised, given the focus) and ends at once with status 0;
# with --scheduler it also opens the running clock's events list, and without a running clock it starts
# one with its list open. The running copy is reached over the session bus where there is one, and over
# a local socket in the runtime folder where there is none.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
rig_start_tray


# Starts the program again in the foreground with arguments "$@"; sets SECOND_STATUS.
second_start() {
    SECOND_STATUS=0
    timeout 20 "$QUORVINET" "$@" >"$RIG_DIR/second.log" 2>&1 || SECOND_STATUS=$?
}

window_titled() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null); do
        echo "$id"
    done
}
list_count() { window_titled 'Events list' | wc -l; }
one_list() { test "$(list_count)" -eq 1; }
no_list() { test "$(list_count)" -eq 0; }

# The window manager's active window and the X server's input focus are both $1.
has_focus() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    [[ "$active" == 0x* ]] && test "$((active))" -eq "$(($1))" &&
        test "$(xdotool getactivewindow 2>/dev/null)" -eq "$(($1))" &&
        test "$(xdotool getwindowfocus 2>/dev/null)" -eq "$(($1))"
}
clock_has_focus() { has_focus "$WID"; }

# The clock is above the other window in the window manager's stacking order (bottom to top).
clock_above_other() {
    local id index=0 clock=-1 other=-1
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
        ((id == WID)) && clock=$index
        ((id == OTHER)) && other=$index
        index=$((index + 1))
    done
    ((other >= 0 && clock > other))
}
other_has_focus() { has_focus "$OTHER"; }

# Another program's window, over the clock, with the focus: what the keyboard user was working in.
start_other_window() {
    xmessage -geometry 400x200+80+180 "another program" >/dev/null 2>&1 &
    OTHER_PID=$!
    rig_track "$OTHER_PID"
    OTHER=$(poll 50 xdotool search --pid "$OTHER_PID" --onlyvisible --name xmessage | head -n1) || OTHER=""
}
focus_other() {
    xdotool windowactivate --sync "$OTHER" 2>/dev/null || true
    poll 30 other_has_focus >/dev/null
}

# $1 names the way the running copy is reached.
bring_forward_case() {
    local how=$1 menu
    write_conf '[Options]' 'Left=1500' 'Top=3000' '[Alarms]' '0=07:30Y010 Wake up'
    start_clock
    WID=$(clock_window) || { echo "FAIL - $how: the clock window did not appear"; cat "$RIG_DIR/clock.log"; exit 1; }
    ICON=$(wait_tray_icon) || ICON=""
    check "$how: the tray icon is there" test -n "$ICON"
    if [[ $how == "the session bus" ]]; then
        check "$how: the clock owns its application id on the bus" rig_bus_name_owned io.github.quorvinet.Quorvinet
        # Only the bus is left to reach it by.
        rm -f "$XDG_RUNTIME_DIR"/quorvinet-*.socket
    else
        check "$how: the clock listens on a socket in the runtime folder" \
            bash -c "ls '$XDG_RUNTIME_DIR'/quorvinet-*.socket >/dev/null"
    fi

    # Hidden from the face menu, with another program's window in front holding the focus.
    menu=$(face_menu) || menu=""
    [[ -n "$menu" ]] && click_item "$menu" 0
    check "$how: \"Hide\" hides the clock" wait_map_state "$WID" IsUnMapped
    focus_other
    check "$how: another window has the focus" other_has_focus
    shot "secondstart-$how-hidden"

    second_start
    check "$how: the second start ends with status 0" test "$SECOND_STATUS" -eq 0
    check "$how: the second start prints nothing" test ! -s "$RIG_DIR/second.log"
    check "$how: the hidden clock is shown again" wait_map_state "$WID" IsViewable
    check "$how: it has the focus (_NET_ACTIVE_WINDOW and the X focus)" poll 30 clock_has_focus
    check "$how: one process runs" test "$(running_copies)" -eq 1
    shot "secondstart-$how-forward"
    menu=$(tray_menu) || menu=""
    if [[ -n "$menu" ]]; then
        check "$how: the tray menu's \"Show\" is greyed again" test "$(dark_pixels_of_item "$menu" 0)" -eq 0
        xdotool key Escape
        no_menu_opens || true
    fi

    # Shown but behind the other window: raised and focused.
    focus_other
    check "$how: the other window has the focus again" other_has_focus
    second_start
    check "$how: behind another window, the second start ends with status 0" test "$SECOND_STATUS" -eq 0
    check "$how: behind another window, the clock gets the focus" poll 30 clock_has_focus
    check "$how: and is raised above it" clock_above_other

    # --scheduler opens the running clock's list, once however often it is asked.
    focus_other
    second_start --scheduler
    check "$how: --scheduler ends with status 0" test "$SECOND_STATUS" -eq 0
    check "$how: --scheduler opens the running clock's events list" poll 50 one_list
    LIST=$(window_titled 'Events list' | head -n1)
    [[ -n "$LIST" ]] && check "$how: the list has the focus" poll 30 has_focus "$LIST"
    shot "secondstart-$how-scheduler"
    second_start --scheduler
    check "$how: a second --scheduler ends with status 0" test "$SECOND_STATUS" -eq 0
    sleep 0.5
    check "$how: still one list" one_list
    check "$how: one process after the calls" test "$(running_copies)" -eq 1
    [[ -n "$LIST" ]] && xdotool windowactivate --sync "$LIST" key Escape
    check "$how: a key closes the list" poll 30 no_list

    kill "$CLOCK_PID"
    check "$how: the clock ends when asked" wait_exit "$CLOCK_PID" 50
}

start_other_window
[[ -n "$OTHER" ]] || { echo "FAIL - xmessage did not show"; exit 1; }

echo "# no session bus: the local socket in the runtime folder"
bring_forward_case "the local socket"

echo "# a start that cannot reach the running clock ends quietly, as before"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
rm -f "$XDG_RUNTIME_DIR"/quorvinet-*.socket
focus_other
second_start
check "unreachable: the second start ends with status 0" test "$SECOND_STATUS" -eq 0
check "unreachable: it prints nothing" test ! -s "$RIG_DIR/second.log"
check "unreachable: one process runs" test "$(running_copies)" -eq 1
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

echo "# --scheduler with no clock running starts one with its list open"
"$QUORVINET" --scheduler >"$RIG_DIR/clock.log" 2>&1 &
CLOCK_PID=$!
rig_track "$CLOCK_PID"
WID=$(clock_window) || WID=""
check "no clock running: --scheduler starts the clock" test -n "$WID"
check "no clock running: --scheduler opens its events list" poll 50 one_list
shot secondstart-scheduler-first
LIST=$(window_titled 'Events list' | head -n1)
[[ -n "$LIST" ]] && xdotool windowactivate --sync "$LIST" key Escape
poll 30 no_list >/dev/null || true
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

echo "# a session bus: the running clock owns its application id there"
rig_start_session_bus
bring_forward_case "the session bus"

finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start is the keyboard's way to the clock: started while the clock runs, the program brings
# the running clock forward (shown if hidden, raised, given the focus) and ends at once with status 0;
# with --scheduler it also opens the running clock's events list, and without a running clock it starts
# one with its list open. The running copy is reached over the session bus, through the standard
# org.freedesktop.Application interface, which a launcher may call as well. A second start that cannot
# reach the running copy (no bus, a stopped copy) says so and ends with status 3 within the 2 seconds
# it waits for an answer. The clock also raises its soft limit of open files to the hard one.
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

APP_ID=io.github.quorvinet.Quorvinet
APP_PATH=/io/github/quorvinet/Quorvinet
# A call of the org.freedesktop.Application interface, as a launcher makes it: method $1, arguments after.
app_call() {
    local method=$1
    shift
    timeout 20 gdbus call --session -d "$APP_ID" -o "$APP_PATH" -m "org.freedesktop.Application.$method" "$@"
}

# Asks the running clock to come forward, in the way $HOW names; sets SECOND_STATUS.
ask_forward() {
    SECOND_STATUS=0
    if [[ $HOW == "a launcher's call" ]]; then
        app_call Activate '{}' >"$RIG_DIR/second.log" 2>&1 || SECOND_STATUS=$?
        # gdbus prints the empty answer.
        grep -vxF '()' "$RIG_DIR/second.log" >"$RIG_DIR/second.err" || true
        mv "$RIG_DIR/second.err" "$RIG_DIR/second.log"
    else
        second_start "$@"
    fi
}
ask_scheduler() {
    if [[ $HOW == "a launcher's call" ]]; then
        SECOND_STATUS=0
        app_call ActivateAction "'scheduler'" '[]' '{}' >/dev/null || SECOND_STATUS=$?
    else
        second_start --scheduler
    fi
}

# $1 names the way the running copy is reached.
bring_forward_case() {
    local how=$1 menu
    HOW=$how
    write_conf '[Options]' 'Left=1500' 'Top=3000' '[Alarms]' '0=07:30Y010 Wake up'
    start_clock
    WID=$(clock_window) || { echo "FAIL - $how: the clock window did not appear"; cat "$RIG_DIR/clock.log"; exit 1; }
    ICON=$(wait_tray_icon) || ICON=""
    check "$how: the tray icon is there" test -n "$ICON"
    check "$how: the clock owns its application id on the bus" rig_bus_name_owned "$APP_ID"

    # Hidden from the face menu, with another program's window in front holding the focus.
    menu=$(face_menu) || menu=""
    [[ -n "$menu" ]] && click_item "$menu" 0
    check "$how: \"Hide\" hides the clock" wait_map_state "$WID" IsUnMapped
    focus_other
    check "$how: another window has the focus" other_has_focus
    shot "secondstart-$how-hidden"

    ask_forward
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
    ask_forward
    check "$how: behind another window, the second start ends with status 0" test "$SECOND_STATUS" -eq 0
    check "$how: behind another window, the clock gets the focus" poll 30 clock_has_focus
    check "$how: and is raised above it" clock_above_other

    # --scheduler opens the running clock's list, once however often it is asked.
    focus_other
    ask_scheduler
    check "$how: --scheduler ends with status 0" test "$SECOND_STATUS" -eq 0
    check "$how: --scheduler opens the running clock's events list" poll 50 one_list
    LIST=$(window_titled 'Events list' | head -n1)
    [[ -n "$LIST" ]] && check "$how: the list has the focus" poll 30 has_focus "$LIST"
    shot "secondstart-$how-scheduler"
    ask_scheduler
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

echo "# no session bus: a second start cannot reach the running clock, and says so"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
focus_other
second_start
check "no bus: the second start ends with status 3 (got $SECOND_STATUS)" test "$SECOND_STATUS" -eq 3
check "no bus: it says why" grep -q "cannot be brought forward: there is no session bus" "$RIG_DIR/second.log"
check "no bus: one process runs" test "$(running_copies)" -eq 1
check "no bus: the running clock said nothing about it" test ! -s "$RIG_DIR/clock.log"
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
bring_forward_case "a launcher's call"

echo "# the interface answers what the clock does not do with an error, and the clock goes on"
start_clock prlimit --nofile=1024:4096 --
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
rig_wait_for 100 rig_bus_name_owned "$APP_ID" || true
refused() {
    local out status=0
    out=$(app_call "$@" 2>&1) || status=$?
    [[ $status -ne 0 && $out == *"$EXPECTED_ERROR"* ]]
}
EXPECTED_ERROR=org.freedesktop.DBus.Error.NotSupported
check "Open is refused: the clock opens no files" refused Open "['file:///etc/passwd']" '{}'
EXPECTED_ERROR=org.freedesktop.DBus.Error.InvalidArgs
check "an action the clock does not have is refused" refused ActivateAction "'quit'" '[]' '{}'
check "and the clock still runs" kill -0 "$CLOCK_PID"
check "no events list opened" no_list

echo "# the clock's soft limit of open files is raised to the hard one"
limits_line() { awk '/^Max open files/ {print $4, $5}' "/proc/$CLOCK_PID/limits"; }
check "started with 1024 of 4096, it may open 4096 files (got $(limits_line))" test "$(limits_line)" = "4096 4096"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

echo "# a stopped running copy: the second start waits at most its 2 seconds, then says so"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
rig_wait_for 100 rig_bus_name_owned "$APP_ID" || true
kill -STOP "$CLOCK_PID"
began=$(date +%s%N)
second_start
took=$((($(date +%s%N) - began) / 1000000))
kill -CONT "$CLOCK_PID"
echo "# the second start took $took ms"
check "stopped copy: the second start ended by itself, before the 20 s of timeout (status $SECOND_STATUS)" \
    test "$SECOND_STATUS" -ne 124
check "stopped copy: with status 3" test "$SECOND_STATUS" -eq 3
check "stopped copy: it says why" grep -q "cannot be brought forward: it did not answer within 2 seconds" "$RIG_DIR/second.log"
check "stopped copy: one process runs" test "$(running_copies)" -eq 1
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

echo "# two settings files on one bus: each start reaches its own clock; the user's own holds the application id"
# The process that owns bus name $1.
owner_pid() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}
owned_by() { test "$(owner_pid "$1")" = "$2"; }
# The rig's XDG_CONFIG_HOME is not ~/.config: this clock is one of other settings, first on the bus.
start_clock
OTHERS_PID=$CLOCK_PID
clock_window >/dev/null || { echo "FAIL - the clock of other settings did not appear"; exit 1; }
check "other settings, alone: that clock holds the application id, for a launcher" poll 50 owned_by "$APP_ID" "$OTHERS_PID"
# The user's own settings, ~/.config/Quorvinet/Quorvinet.conf.
start_clock env -u XDG_CONFIG_HOME
OWN_PID=$CLOCK_PID
clock_window >/dev/null || { echo "FAIL - the clock of the user's own settings did not appear"; exit 1; }
check "the user's own settings: that clock takes the application id over" poll 50 owned_by "$APP_ID" "$OWN_PID"
check "two clocks run" test "$(running_copies)" -eq 2
second_start --scheduler
check "a start for the rig's settings ends with status 0" test "$SECOND_STATUS" -eq 0
CLOCK_PID=$OTHERS_PID
check "and opens the list of the clock of those settings" poll 50 one_list
CLOCK_PID=$OWN_PID
check "not that of the other clock" no_list
SECOND_STATUS=0
env -u XDG_CONFIG_HOME timeout 20 "$QUORVINET" --scheduler >"$RIG_DIR/second.log" 2>&1 || SECOND_STATUS=$?
check "a start for the user's own settings ends with status 0" test "$SECOND_STATUS" -eq 0
check "and opens the list of the clock of the user's own settings" poll 50 one_list
check "still two clocks" test "$(running_copies)" -eq 2
shot secondstart-two-settings
kill "$OWN_PID" "$OTHERS_PID"
wait_exit "$OWN_PID" 50 || true
wait_exit "$OTHERS_PID" 50 || true

finish

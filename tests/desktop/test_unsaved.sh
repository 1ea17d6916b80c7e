#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program, run by an ordinary user, where the events list cannot save: closing the list says so
# once, and afterwards every request to end (SIGTERM, SIGHUP, SIGINT, two signals at once, "Exit") ends
# the program within two seconds, shows no further box, says on standard error what was not saved, and
# leaves the events in a file of their own under the user's state folder. Then a clock that announced an
# event at a wrong later date and is set back by a year announces it again at its next minute.
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
CAPTION='Hey, sclerotic! :-)'

rig_begin
rig_start_x
rig_start_wm

# Modes are what this is about, and root ignores them.
begin_ordinary_user
ICON=none # no tray here: nothing to leave out when looking for the menu
CONF_DIR="$USER_ROOT/config/Quorvinet"
UNSAVED_DIR="$USER_ROOT/state/Quorvinet"

warning_count() { titled_windows 'Warning!' | wc -l; }
no_warning() { test "$(warning_count)" -eq 0; }

# Milliseconds from "$@" (which asks the clock to end) until the process is gone; empty when it did not
# end within five seconds.
time_to_end() {
    local start end
    start=$(date +%s%N)
    "$@"
    wait_exit "$CLOCK_PID" 50 || return 0
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

# Starts the clock with one event in a writable folder, opens the list from the face menu, switches the
# event off with Shift+Space, makes the folder read-only and closes the list: one "Warning!" about the
# save, answered when $1 is "answer". $2 names the case.
fail_a_list_save() {
    local answer=$1 how=$2 menu list box
    chmod 755 "$CONF_DIR"
    # A comment and a message that is no UTF-8: the file of the unsaved events keeps both as they are.
    in_user sh -c "printf '[Alarms]\n# wake, on workdays\n0=07:30Y010 Wake up\n1=08:00Y010 Caf\\351\n' >'$USER_CONF'"
    start_clock "${AS_USER[@]}" "${USER_ENV[@]}" env --default-signal=INT
    WID=$(clock_window) || { echo "FAIL - $how: the clock did not appear"; cat "$RIG_DIR/clock.log"; exit 1; }
    sleep 0.3
    xdotool mousemove --window "$WID" 60 60 click 3
    menu=$(wait_menu) || { echo "FAIL - $how: no face menu"; exit 1; }
    click_item "$menu" 1
    list=$(titled 'Events list') || { echo "FAIL - $how: the events list did not open"; exit 1; }
    xdotool windowactivate --sync "$list" key shift+space
    chmod 555 "$CONF_DIR"
    wmctrl -i -c "$list"
    box=$(titled 'Warning!') || true
    check "$how: closing the list says in a \"Warning!\" box that the save failed" test -n "$box"
    shot "unsaved-$how-warning"
    if [[ "$answer" == answer && -n "$box" ]]; then
        xdotool windowactivate --sync "$box" key Return
        check "$how: the answered box closes" poll 30 no_warning
    fi
}

# The program ended as asked: quickly, cleanly, with no further box, and the event switched off is in
# a file of the user's that standard error names.
check_ending() {
    local how=$1 took=$2 status=0 kept
    check "$how: the program ends within two seconds (${took:-more than 5000} ms)" \
        test -n "$took" -a "${took:-9999}" -le 2000
    wait "$CLOCK_PID" 2>/dev/null || status=$?
    check "$how: a clean end (status $status)" test "$status" -eq 0
    check "$how: standard error says the events were not saved, naming the file" \
        grep -q "could not be saved to $USER_CONF" "$RIG_DIR/clock.log"
    kept=$(sed -n 's/^quorvinet: they are kept in \(.*\); put its.*/\1/p' "$RIG_DIR/clock.log" | tail -n1)
    check "$how: ... and the file they are kept in ($kept), in the state folder" \
        test -n "$kept" -a "$(dirname "${kept:-/}")" = "$UNSAVED_DIR"
    check "$how: that file is the user's own and holds the event as switched off" \
        grep -qx '0=07:30N010 Wake up' "${kept:-/nonexistent}"
    check "$how: ... under its comment, and the other event byte for byte" \
        test "$(sed -n '/^\[Alarms\]$/,$p' "${kept:-/nonexistent}" | od -c)" = \
        "$(printf '[Alarms]\n# wake, on workdays\n0=07:30N010 Wake up\n1=08:00Y010 Caf\351\n' | od -c)"
    check "$how: nobody else may read it" test "$(stat -c '%a %U' "${kept:-/}")" = "600 $USER_NAME"
    check "$how: the settings file is as it was" grep -qx '0=07:30Y010 Wake up' "$USER_CONF"
}

for signal in TERM HUP INT; do
    fail_a_list_save answer "SIG$signal"
    took=$(time_to_end kill -s "$signal" "$CLOCK_PID")
    check_ending "SIG$signal after the answered box" "$took"
done

# A signal while the box about the failed save is still open, and a second one right behind it.
fail_a_list_save leave-open "box still open"
took=$(time_to_end sh -c "kill -TERM $CLOCK_PID; kill -HUP $CLOCK_PID")
check_ending "TERM and HUP with the box open" "$took"

# "Exit" from the face menu.
fail_a_list_save answer "Exit"
xdotool mousemove --window "$WID" 60 60 click 3
menu=$(wait_menu) || { echo "FAIL - Exit: no face menu"; exit 1; }
took=$(time_to_end click_item "$menu" 2)
check_ending "Exit" "$took"
chmod 755 "$CONF_DIR"

# --- A clock a year ahead announces the event, then the time service sets it right: the event is
# announced again at its next minute, on the corrected day.
FAKE_OFFSET="$RIG_DIR/faketime"
set_clock() { echo "+$(($(date -d "$1" +%s) - $(date +%s)))" >"$FAKE_OFFSET"; }
set_clock '2027-12-15 07:29:55'
in_user sh -c "printf '[Alarms]\n0=07:30Y010 Wake up\n' >'$USER_CONF'"
start_clock "${AS_USER[@]}" "${USER_ENV[@]}" env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 \
    FAKETIME_TIMESTAMP_FILE="$FAKE_OFFSET" FAKETIME_NO_CACHE=1 LD_PRELOAD="$FAKETIME_LIB"
clock_window >/dev/null || { echo "FAIL - the clock a year ahead did not appear"; exit 1; }
box=$(poll 150 find_titled "${CAPTION//[()]/.}") || true
check "a year ahead, 07:30 on 15 December 2027 is announced" test -n "$box"
[[ -n "$box" ]] && wmctrl -i -c "$box"
poll 30 sh -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" >/dev/null || true
set_clock '2026-12-14 07:29:56'
box=$(poll 150 find_titled "${CAPTION//[()]/.}") || true
check "set back to 14 December 2026, it is announced again at 07:30" test -n "$box"
shot unsaved-set-back-announced
[[ -n "$box" ]] && wmctrl -i -c "$box"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

finish

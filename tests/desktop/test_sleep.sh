#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The computer sleeps and wakes under the real program: a login-manager stand-in owns
# org.freedesktop.login1 on a private system bus, answers Inhibit and sends PrepareForSleep; a
# notification stand-in on a private session bus writes down each Notify. For the length of a "sleep"
# the program is stopped (SIGSTOP) and the faked clock moved on, as a suspended machine sees it. The
# events that passed meanwhile are told in one notification and never announced; the event of the
# minute of waking is announced as usual; nothing is told twice; signals from anyone but the login
# manager change nothing; without the services the clock runs as before.
# Run as: bash test_sleep.sh QUORVINET X11PROBE SOURCE_DIR BUSSTANDIN
source "$(dirname "$0")/lib.sh"
STANDIN=$4

CAPTION='Hey, sclerotic! :-)'
SUMMARY='While the computer slept'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
WINDOW_X=100
WINDOW_Y=200

rig_begin
rig_start_x
rig_start_wm
rig_start_session_bus
prepare_digit_pictures

# A system bus of the test's own, on which anyone may own any name.
cat >"$RIG_DIR/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$RIG_DIR/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$RIG_DIR/system-bus.conf" --nofork --nopidfile 2>"$RIG_DIR/system-bus.log" &
rig_track $!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$RIG_DIR/system-bus"
rig_wait_for 100 test -S "$RIG_DIR/system-bus" || { echo "FAIL - the private system bus did not start"; exit 1; }

LOGIN_LOG="$RIG_DIR/login.log"
NOTIFY_LOG="$RIG_DIR/notify.log"
: >"$LOGIN_LOG"
: >"$NOTIFY_LOG"
log_count() { grep -c -x -- "$2" "$1" || true; }
readies_above() { test "$(log_count "$LOGIN_LOG" ready)" -gt "$1"; }
start_login_manager() {
    local before
    before=$(log_count "$LOGIN_LOG" ready)
    "$STANDIN" login "$LOGIN_LOG" &
    LOGIN_PID=$!
    rig_track "$LOGIN_PID"
    rig_wait_for 100 readies_above "$before" ||
        { echo "FAIL - the login manager stand-in did not start"; exit 1; }
}
start_notifications() {
    "$STANDIN" notifications "$NOTIFY_LOG" &
    NOTIFY_PID=$!
    rig_track "$NOTIFY_PID"
    rig_wait_for 100 grep -qx ready "$NOTIFY_LOG" || { echo "FAIL - the notification stand-in did not start"; exit 1; }
}
# PrepareForSleep as the login manager sends it.
login_emits() {
    gdbus call --system -d org.freedesktop.login1 -o /standin -m io.github.quorvinet.StandIn.Emit "$1" >/dev/null
}
# The clock's unique name on the system bus.
clock_on_system_bus() {
    local name
    for name in $(gdbus call --system -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.ListNames |
        grep -o "':[0-9.]*'" | tr -d "'"); do
        gdbus call --system -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | grep -q "(uint32 $CLOCK_PID,)" &&
            { echo "$name"; return 0; }
    done
    return 1
}
# The same signal from a connection that does not own the name: sent to all, and sent to the clock alone.
impostor_emits() {
    dbus-send --system --type=signal /org/freedesktop/login1 org.freedesktop.login1.Manager.PrepareForSleep \
        "boolean:$1"
    dbus-send --system --type=signal --dest="$CLOCK_NAME" /org/freedesktop/login1 \
        org.freedesktop.login1.Manager.PrepareForSleep "boolean:$1"
}
inhibitors() { log_count "$LOGIN_LOG" 'inhibit sleep delay'; }
releases() { log_count "$LOGIN_LOG" released; }
notices() { grep -c '^app=' "$NOTIFY_LOG" || true; }
# The body of notification $1 (from 1), its line breaks as \n.
notice_body() { grep '^app=' "$NOTIFY_LOG" | sed -n "$1p" | sed 's/.*\tbody=//'; }

FAKE_OFFSET="$RIG_DIR/faketime"
set_clock() { echo "+$(($(date -d "$1" +%s) - $(date +%s)))" >"$FAKE_OFFSET"; }
start_faked_clock() {
    set_clock "$1"
    INHIBITORS_BEFORE=$(inhibitors)
    start_clock env LC_ALL=C.UTF-8 NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME_TIMESTAMP_FILE="$FAKE_OFFSET" FAKETIME_NO_CACHE=1 \
        LD_PRELOAD="$FAKETIME_LIB"
    clock_window >/dev/null || { echo "FAIL - the clock window did not appear"; exit 1; }
}
inhibitors_at_least() { test "$(inhibitors)" -ge "$1"; }
releases_above() { test "$(releases)" -gt "$1"; }
notices_are() { test "$(notices)" -eq "$1"; }
# Waits until the clock has taken $1 inhibitors so far.
wait_inhibitors() { poll 100 inhibitors_at_least "$1"; }
# The computer goes to sleep now and wakes at $1 (faked time): the clock lets its inhibitor go, is
# stopped, the clock is moved, and it goes on with the login manager's word that it woke.
sleep_until() {
    local released
    released=$(releases)
    login_emits true
    check "going to sleep, the clock let its inhibitor go" poll 100 releases_above "$released"
    kill -STOP "$CLOCK_PID"
    set_clock "$1"
    kill -CONT "$CLOCK_PID"
    login_emits false
}
shown_boxes() {
    local id
    for id in $(xdotool search --all --pid "$CLOCK_PID" --name "^${1//[()]/.}\$" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
    done
}
box_shown() { [[ -n "$(shown_boxes "$1")" ]]; }
close_boxes() {
    local id
    # A real key press on the focused box: keys sent to a window with XSendEvent are another case.
    for id in $(shown_boxes "$1"); do xdotool windowactivate --sync "$id" key Return 2>/dev/null || true; done
    poll 50 bash -c "! xdotool search --all --pid $CLOCK_PID --onlyvisible --name '^${1//[()]/.}\$' >/dev/null 2>&1" \
        >/dev/null || true
}
digits_read() { read_digits "$WINDOW_X" "$WINDOW_Y"; }
digits_show() { [[ "$(digits_read)" =~ ^$1$ ]]; }

# --- Sleeps and wakings with both services there ------------------------------------------------------
start_login_manager
start_notifications
# 14 December 2026 is a Monday.
write_conf '[Options]' 'Left=1500' 'Top=3000' 'MissedNotice=yes' '[Alarms]' \
    '0=08:00Y010 Before the sleep' \
    '1=09:10Y010 Tea & <biscuits>' \
    '2=09:20Y1102 Tuesdays only' \
    '3=09:20Y1101 Mondays' \
    '4=09:25Y21015 On the 15th' \
    '5=09:30N010 Switched off' \
    '6=10:00Y010 The minute of waking' \
    '7=10:05Y010 After the first sleep' \
    '8=23:50Y010 Late' \
    '9=00:10Y010 Past midnight' \
    '10=07:01Y010 The same minute a day later'
start_faked_clock '2026-12-14 09:01:00'
check "the clock takes a delay inhibitor for sleep" wait_inhibitors 1

sleep_until '2026-12-14 10:00:30'
check "woken, the digits show the time of waking" poll 10 digits_show '10:00:3[0-9]'
check "the events slept through are told in one notification" poll 300 notices_are 1
body=$(notice_body 1)
check "it lists the events of their days in time order ($body)" \
    test "$body" = '09:10 Tea & <biscuits>\n09:20 Mondays'
check "with the program's name, icon and a short summary" \
    grep -qP '^app=Quorvinet\ticon=quorvinet\tsummary=While the computer slept\t' "$NOTIFY_LOG"
check "the event of the minute of waking is announced as usual" poll 300 box_shown "$CAPTION"
check "in one box: the events slept through get none" test "$(shown_boxes "$CAPTION" | wc -l)" -eq 1
shot sleep-woken
close_boxes "$CAPTION"
check "a new inhibitor is taken after the waking" wait_inhibitors 2

# Two sleeps in a row, the second across midnight: the first one's events are not told again.
sleep_until '2026-12-15 00:20:10'
check "the second sleep is told in a second notification" poll 300 notices_are 2
body=$(notice_body 2)
check "across midnight with the days, nothing told twice ($body)" \
    test "$body" = 'Mon 14 Dec 10:05 After the first sleep\nMon 14 Dec 23:50 Late\nTue 15 Dec 00:10 Past midnight'
sleep 1
check "and announced in no box" test -z "$(shown_boxes "$CAPTION")"
check "woken, the digits show 00:20" poll 10 digits_show '00:20:[0-9][0-9]'
check "a new inhibitor after the second waking" wait_inhibitors 3

# PrepareForSleep(false) with no true before it tells nothing.
set_clock '2026-12-15 09:40:00'
login_emits false
# Two true in a row: the first instant counts; one notice at the waking.
login_emits true
login_emits true
kill -STOP "$CLOCK_PID"
set_clock '2026-12-15 11:00:00'
kill -CONT "$CLOCK_PID"
login_emits false
check "after two true in a row, a notification at the waking" poll 300 notices_are 3
sleep 1
check "and only one ($(notices) in all)" test "$(notices)" -eq 3
body=$(notice_body 3)
check "it lists what passed since the first ($body)" test "$body" = '10:00 The minute of waking\n10:05 After the first sleep'
check "a false without a true before it told nothing of 09:10 to 09:30" bash -c "! grep -q 'Tea' <<<'$body'"
wait_inhibitors 4 >/dev/null || true

# A sender that does not own the login manager's name is not heard.
CLOCK_NAME=$(clock_on_system_bus) || CLOCK_NAME=""
check "the clock is on the system bus ($CLOCK_NAME)" test -n "$CLOCK_NAME"
released=$(releases)
impostor_emits true
sleep 1
check "a PrepareForSleep from another sender is not heard (the inhibitor is kept)" test "$(releases)" -eq "$released"
kill -STOP "$CLOCK_PID"
set_clock '2026-12-15 23:55:00'
kill -CONT "$CLOCK_PID"
impostor_emits false
sleep 1
check "nor its waking: no notification" test "$(notices)" -eq 3

# The login manager goes away while the clock runs, and comes back.
gdbus call --system -d org.freedesktop.login1 -o /standin -m io.github.quorvinet.StandIn.Quit >/dev/null 2>&1 || true
wait "$LOGIN_PID" 2>/dev/null || true
set_clock '2026-12-16 07:00:50'
check "without a login manager the clock keeps running" poll 30 digits_show '07:0[01]:[0-9][0-9]'
check "and has said nothing" test ! -s "$RIG_DIR/clock.log"
taken=$(inhibitors)
start_login_manager
check "a login manager that comes back is asked for an inhibitor again" wait_inhibitors "$((taken + 1))"

# Asleep within an event's minute just after it was announced, awake a day later within the same
# minute: announced again, as on any other day, and not told as slept through.
check "the event of 07:01 is announced" poll 150 box_shown "$CAPTION"
close_boxes "$CAPTION"
sleep_until '2026-12-17 07:01:40'
check "awake a day later in the same minute, the event is announced again" poll 300 box_shown "$CAPTION"
check "the day in between is told" poll 300 notices_are 4
body=$(notice_body 4)
check "without the event of the minute of waking ($body)" \
    test "$body" = 'Wed 16 Dec 08:00 Before the sleep\nWed 16 Dec 09:10 Tea & <biscuits>\nWed 16 Dec 10:00 The minute of waking\nWed 16 Dec 10:05 After the first sleep\nWed 16 Dec 23:50 Late\nThu 17 Dec 00:10 Past midnight'
close_boxes "$CAPTION"
check "the file keeps MissedNotice as the user wrote it" test "$(conf_value Options MissedNotice)" = yes
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- 500 events inside one sleep: one notification, bounded -------------------------------------------
many=('[Options]' 'Left=1500' 'Top=3000' '[Alarms]')
for ((i = 0; i < 500; i++)); do
    m=$((10 * 60 + i))
    many+=("$i=$(printf '%02d:%02d' $((m / 60)) $((m % 60)))Y010 Event number $i with a message of some length")
done
write_conf "${many[@]}"
: >"$NOTIFY_LOG"
start_faked_clock '2026-12-14 09:30:00'
wait_inhibitors "$((INHIBITORS_BEFORE + 1))" >/dev/null || true
sleep_until '2026-12-14 19:00:00'
check "500 events slept through make one notification" poll 300 notices_are 1
sleep 1
check "only one" test "$(notices)" -eq 1
body=$(notice_body 1)
chars=$(printf '%b' "$body" | LC_ALL=C.UTF-8 wc -m)
check "its body is bounded like a box's text ($chars characters)" test "$chars" -le 4000
check "it begins with the first event" grep -q '^10:00 Event number 0 with' <<<"$body"
check "and ends by counting the rest" grep -qP '\\n… and [0-9]+ more$' <<<"$body"
listed=$(grep -o 'Event number' <<<"$body" | wc -l)
more=$(grep -oP '… and \K[0-9]+' <<<"$body")
check "the listed and the counted make 500 ($listed + $more)" test "$((listed + more))" -eq 500
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- MissedNotice=0: nothing told ---------------------------------------------------------------------
write_conf '[Options]' 'Left=1500' 'Top=3000' 'MissedNotice=0' '[Alarms]' '0=09:10Y010 Tea'
: >"$NOTIFY_LOG"
start_faked_clock '2026-12-14 09:00:00'
wait_inhibitors "$((INHIBITORS_BEFORE + 1))" >/dev/null || true
sleep_until '2026-12-14 09:30:00'
check "with MissedNotice=0 the waking shows the new time" poll 10 digits_show '09:30:[0-9][0-9]'
sleep 1
check "and tells nothing" test "$(notices)" -eq 0
check "nor shows a box" test -z "$(shown_boxes "$SUMMARY")$(shown_boxes "$CAPTION")"
check "the file keeps MissedNotice=0" test "$(conf_value Options MissedNotice)" = 0
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- No notification service: one box with the list, the clock usable ---------------------------------
kill "$NOTIFY_PID"
wait "$NOTIFY_PID" 2>/dev/null || true
write_conf '[Options]' 'Left=1500' 'Top=3000' '[Alarms]' '0=09:10Y010 Tea' '1=09:20Y010 Cake'
start_faked_clock '2026-12-14 09:00:00'
wait_inhibitors "$((INHIBITORS_BEFORE + 1))" >/dev/null || true
sleep_until '2026-12-14 09:30:00'
check "without a notification service the list comes in a box" poll 300 box_shown "$SUMMARY"
check "one box" test "$(shown_boxes "$SUMMARY" | wc -l)" -eq 1
shot sleep-box
# Out of the way of the digits, which it covers in part.
for box in $(shown_boxes "$SUMMARY"); do xdotool windowmove "$box" 500 550; done
poll 30 digits_show '09:30:[0-9][0-9]' >/dev/null || true
first=$(digits_read)
digits_moved() { local now; now=$(digits_read); [[ "$now" != "$first" && "$now" != *'?'* ]]; }
check "the clock keeps ticking behind it ($first)" poll 30 digits_moved
close_boxes "$SUMMARY"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

# --- No system bus at all: runs as before, silently ---------------------------------------------------
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$RIG_DIR/no-system-bus"
write_conf '[Options]' 'Left=1500' 'Top=3000'
start_faked_clock '2026-12-14 09:00:00'
check "without a system bus the digits run" poll 30 digits_show '09:00:[0-9][0-9]'
sleep 1
check "and nothing is said" test ! -s "$RIG_DIR/clock.log"
kill "$CLOCK_PID"
wait_exit "$CLOCK_PID" 50 || true

finish

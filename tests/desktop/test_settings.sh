#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program with settings it cannot use as it would like: a read-only settings directory, instance
# locks that no running copy holds, a FIFO or a directory where the file should be, a file where the
# directory should be, a directory where the settings lock should be. The clock shows in every case,
# says once what it cannot save and where, and leaves what is not its file alone.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

CONF_DIR="$XDG_CONFIG_HOME/Quorvinet"
# Modes are what these cases are about, and root ignores them.
begin_ordinary_user
WARNING_TEXT='cannot save its settings in'
UNREAD_TEXT='cannot read its settings in'

warning_count() { warning_boxes | wc -l; }
no_warning() { test "$(warning_count)" -eq 0; }
no_warning_soon() { poll 30 no_warning >/dev/null; }

# Closes the clock as a window manager's Close does (WM_DELETE_WINDOW: openbox offers the clock, a dock
# there, no Close of its own and refuses the _NET_CLOSE_WINDOW that wmctrl -c sends) and waits for it to end.
close_clock() {
    "$RIG_X11PROBE" delete-window "$1"
    wait_exit "$CLOCK_PID" 50
}

# Starts the clock as the ordinary user and checks it shows at "X Y" ($2) with one "Warning!" box
# whose text, also on standard error, starts with $3 and names the file; $1 names the case, $4 the
# screenshot. Sets WID and BOX.
start_with_one_warning() {
    local how=$1 place=$2 says=$3 picture=$4
    start_clock "${AS_USER[@]}" "${USER_ENV[@]}"
    WID=$(clock_window) || { echo "FAIL - $how: the clock did not appear"; cat "$RIG_DIR/clock.log"; exit 1; }
    check "$how: the clock shows at ($place)" test "$(window_position "$WID")" = "$place"
    BOX=$(poll 50 warning_box) || true
    check "$how: a \"Warning!\" box says so" test -n "$BOX"
    shot "$picture"
    check "$how: only one box" test "$(warning_count)" -eq 1
    check "$how: standard error says \"$says\", naming the file" grep -q "$says $USER_CONF" "$RIG_DIR/clock.log"
}

# --- A read-only settings directory: the clock shows where the file says, and says once that it cannot
# save, naming the file.
in_user sh -c "printf '[Options]\nLeft=1500\nTop=3000\n' >'$USER_CONF'"
in_user chmod 555 "$USER_ROOT/config/Quorvinet"
before=$(md5sum "$USER_CONF")
start_with_one_warning "read-only directory" "100 200" "$WARNING_TEXT" settings-readonly
[[ -n "$BOX" ]] && wmctrl -i -c "$BOX"
check "read-only directory: the box closes with OK" no_warning_soon
check "read-only directory: the clock still ticks behind it" test -n "$(clock_window)"
check "read-only directory: a close still ends the clock" close_clock "$WID"
check "read-only directory: the message came once" test "$(grep -c "$WARNING_TEXT" "$RIG_DIR/clock.log")" -eq 1
# The instance lock goes to the runtime folder; no line blames a file that was never there.
check "read-only directory: nothing blames a missing file" \
    bash -c "! grep -q 'No such file or directory' '$RIG_DIR/clock.log'"
check "read-only directory: the file is unchanged" test "$before" = "$(md5sum "$USER_CONF")"
check "read-only directory: nothing was left in it" \
    test "$(ls -A "$USER_ROOT/config/Quorvinet")" = Quorvinet.conf
in_user chmod 755 "$USER_ROOT/config/Quorvinet"

# --- A read-only settings folder (XDG_CONFIG_HOME itself, with no Quorvinet folder in it) still lets
# only one clock run: the instance lock goes to the runtime folder, or without one to the program's
# folder in the user's cache folder, never to a folder another user made: here another user (daemon)
# has planted a folder open to all where earlier versions looked, in the temporary folder. A second
# start reaches the running clock over the user's session bus and ends with status 0.
start_user_session_bus
RO="$USER_ROOT/ro"
in_user mkdir -p "$RO"
mkdir -p "$RIG_DIR/tmp"
chmod 1777 "$RIG_DIR/tmp"
PLANTED="$RIG_DIR/tmp/quorvinet-$(in_user id -u)"
mkdir "$PLANTED"
chown daemon:daemon "$PLANTED" 2>/dev/null || true
chmod 0777 "$PLANTED"
in_user chmod 555 "$RO"
for runtime in "the runtime folder" "no runtime folder"; do
    if [[ $runtime == "the runtime folder" ]]; then
        RO_ENV=(env XDG_RUNTIME_DIR="$USER_ROOT/runtime")
    else
        RO_ENV=(env -u XDG_RUNTIME_DIR)
    fi
    RO_ENV+=(HOME="$USER_ROOT/home" XDG_CONFIG_HOME="$RO" XDG_CACHE_HOME="$USER_ROOT/cache" TMPDIR="$RIG_DIR/tmp"
        "$USER_BUS" NO_AT_BRIDGE=1)
    start_clock "${AS_USER[@]}" "${RO_ENV[@]}"
    WID=$(clock_window) || { echo "FAIL - read-only XDG_CONFIG_HOME, $runtime: the clock did not appear"; exit 1; }
    BOX=$(poll 50 warning_box) || BOX=""
    [[ $runtime == "the runtime folder" ]] && shot settings-readonly-config-home
    "${AS_USER[@]}" "${RO_ENV[@]}" "$QUORVINET" >"$RIG_DIR/second.log" 2>&1 &
    SECOND=$!
    rig_track "$SECOND"
    ended=0
    wait_exit "$SECOND" 100 && ended=1
    check "read-only XDG_CONFIG_HOME, $runtime: only one clock runs" test "$(running_copies)" -eq 1
    check "read-only XDG_CONFIG_HOME, $runtime: a second start ends by itself" test "$ended" -eq 1
    kill "$SECOND" 2>/dev/null || true
    status=0
    wait "$SECOND" || status=$?
    check "read-only XDG_CONFIG_HOME, $runtime: with status 0 (got $status)" test "$status" -eq 0
    check "read-only XDG_CONFIG_HOME, $runtime: the clock has the lock (no line about running without it)" \
        bash -c "! grep -q 'without the single-instance lock' '$RIG_DIR/clock.log'"
    check "read-only XDG_CONFIG_HOME, $runtime: nothing blames a missing file" \
        bash -c "! grep -q 'No such file or directory' '$RIG_DIR/clock.log'"
    if [[ $runtime == "the runtime folder" ]]; then
        check "read-only XDG_CONFIG_HOME: the lock is in the runtime folder" \
            bash -c "ls '$USER_ROOT/runtime'/quorvinet-*.lock >/dev/null"
    else
        check "read-only XDG_CONFIG_HOME, no runtime folder: the user's own cache folder holds it" \
            bash -c "ls '$USER_ROOT/cache/Quorvinet'/quorvinet-*.lock >/dev/null"
        check "read-only XDG_CONFIG_HOME, no runtime folder: that folder is the user's alone" \
            test "$(stat -c '%U %a' "$USER_ROOT/cache/Quorvinet")" = "$(in_user id -un) 700"
        check "read-only XDG_CONFIG_HOME, no runtime folder: nothing went into the planted folder" \
            test -z "$(ls -A "$PLANTED")"
    fi
    [[ -n "$BOX" ]] && wmctrl -i -c "$BOX"
    no_warning_soon || true
    check "read-only XDG_CONFIG_HOME, $runtime: a close ends the clock" close_clock "$WID"
done
check "read-only XDG_CONFIG_HOME: nothing was made in it" test -z "$(ls -A "$RO")"
in_user chmod 755 "$RO"

# --- A settings file its user may not read: the clock runs at its default place without the events,
# says once that it cannot read them (not merely that it cannot save), and writes nothing over them.
in_user sh -c "printf '[Options]\nLeft=1500\nTop=3000\n\n[Alarms]\n0=07:30Y010 Wake up\n' >'$USER_CONF'"
in_user chmod 000 "$USER_CONF"
before=$(stat -c '%i %a %s %Y' "$USER_CONF")
# Its default place: 512, 384 twips.
start_with_one_warning "unreadable file" "34 26" "$UNREAD_TEXT" settings-unreadable
[[ -n "$BOX" ]] && wmctrl -i -c "$BOX"
no_warning_soon || true
xdotool mousemove --window "$WID" 60 60 mousedown 1 mousemove_relative --sync 30 20 sleep 0.2 mouseup 1
sleep 0.5
check "unreadable file: a close still ends the clock" close_clock "$WID"
check "unreadable file: one message in all" test "$(grep -c 'quorvinet: ' "$RIG_DIR/clock.log")" -eq 1
check "unreadable file: neither moved, replaced nor changed" test "$before" = "$(stat -c '%i %a %s %Y' "$USER_CONF")"
in_user chmod 600 "$USER_CONF"
check "unreadable file: the events are still in it" grep -qx '0=07:30Y010 Wake up' "$USER_CONF"
in_user rm -f "$USER_CONF"

# --- Instance locks that no running copy holds are taken over, quietly.
LOCK="$USER_ROOT/config/Quorvinet/quorvinet-instance.lock"
for kind in empty garbage "another machine" unreadable; do
    in_user rm -f "$LOCK" "$USER_CONF"
    case $kind in
        empty) in_user touch "$LOCK" ;;
        garbage) in_user sh -c "printf '\\377\\376 not a lock' >'$LOCK'" ;;
        "another machine") in_user sh -c "printf '1\\nquorvinet\\nsomewhere-else\\n' >'$LOCK'" ;;
        unreadable) in_user sh -c "printf '1\\n' >'$LOCK' && chmod 000 '$LOCK'" ;;
    esac
    start_clock "${AS_USER[@]}" "${USER_ENV[@]}"
    WID=$(clock_window) || WID=""
    check "$kind instance lock: the clock shows" test -n "$WID"
    [[ $kind == empty ]] && shot settings-empty-lock
    check "$kind instance lock: no warning" test "$(warning_count)" -eq 0
    [[ -n "$WID" ]] && close_clock "$WID"
    check "$kind instance lock: the position was stored" grep -q '^Left=' "$USER_CONF"
done

# --- Things that are not a settings file are left alone; opening them never waits.
not_a_file_case() {
    local what=$1 path=$2 test_kind=$3
    start_clock
    WID=$(clock_window) || WID=""
    check "$what: the clock shows" test -n "$WID"
    BOX=$(poll 50 warning_box) || BOX=""
    check "$what: a \"Warning!\" box says the settings cannot be used" test -n "$BOX"
    [[ $what == FIFO ]] && shot settings-fifo
    check "$what: standard error says it cannot be read, naming it" grep -q "$UNREAD_TEXT $(conf_file)" "$RIG_DIR/clock.log"
    [[ -n "$BOX" ]] && wmctrl -i -c "$BOX"
    no_warning_soon || true
    [[ -n "$WID" ]] && check "$what: a close still ends the clock" close_clock "$WID"
    check "$what: still there as it was" test "$test_kind" "$path"
}

mkdir -p "$CONF_DIR"
mkfifo "$(conf_file)"
not_a_file_case FIFO "$(conf_file)" -p
rm -f "$(conf_file)"

mkdir -p "$(conf_file)"
not_a_file_case "a directory in the file's place" "$(conf_file)" -d
rm -rf "$CONF_DIR"

echo "not a directory" >"$CONF_DIR"
not_a_file_case "a file in the directory's place" "$CONF_DIR" -f
check "the file in the directory's place is unchanged" test "$(cat "$CONF_DIR")" = "not a directory"
rm -f "$CONF_DIR"

# --- A directory where the settings lock goes holds up nothing: the close stores the position.
write_conf '[Options]' 'Left=1500' 'Top=3000'
mkdir -p "$(conf_file).lock"
start_clock
WID=$(clock_window) || { echo "FAIL - lock directory: the clock did not appear"; exit 1; }
xdotool windowmove "$WID" 250 120
wait_position "$WID" "250 120" || true
check "lock directory: a close ends the clock at once" close_clock "$WID"
check "lock directory: the position was stored" test "$(conf_value Options Left)" = 3750
check "lock directory: no warning on standard error" bash -c "! grep -q '$WARNING_TEXT' '$RIG_DIR/clock.log'"

finish

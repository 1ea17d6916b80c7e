#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program ends promptly on every desktop: from SIGTERM, and from "Exit" in the face menu, to the
# process's end within a second (it takes some tens of milliseconds; a second leaves room for a busy
# machine and still catches a program that lingers), and the end is the usual one: status 0, the place
# stored, the icon out of the tray. Measured on openbox with trayer, on openbox with tint2 on a screen of
# twice the density, and on weston's XWayland.
source "$(dirname "$0")/lib.sh"

BOUND_MS=1000
# With no place stored the clock opens at 512, 384 twips: 34, 26 pixels, which "Exit" stores as 510, 390.
STORED_PLACE="510 390"

# A pipe nobody writes to: reading it with a timeout waits without starting a process.
open_ticker() {
    mkfifo "$RIG_DIR/tick"
    exec {TICK}<>"$RIG_DIR/tick"
}

# Whether process $1 has ended: gone, or a zombie its parent has not collected yet.
ended() {
    local state
    { read -r _ _ state _ <"/proc/$1/stat"; } 2>/dev/null || return 0
    [[ "$state" == Z ]]
}

# Milliseconds from the moment $2 (as $EPOCHREALTIME) until process $1 ends; gives up after 10 s.
ms_until_end() {
    local pid=$1 start=$2 now
    for _ in $(seq 5000); do
        ended "$pid" && break
        read -r -t 0.002 -u "$TICK" _ || true
    done
    now=$EPOCHREALTIME
    echo $(((${now/./} - ${start/./}) / 1000))
}

# The clock's viewable override-redirect windows: its menus, and its tray icon where one is embedded.
popups() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes'; then echo "$id"; fi
    done
}

# The face menu: the one popup that was not there before the right click ($1, the popups then).
face_menu_since() {
    local id
    for id in $(popups); do
        grep -qx "$id" <<<"$1" || { echo "$id"; return 0; }
    done
    return 1
}

stored_place() { echo "$(conf_value Options Left) $(conf_value Options Top)"; }

# Starts the clock on the running desktop with no place stored; sets WID. $1 is the window's width.
start_fresh_clock() {
    write_conf '[Options]' 'OnTop=0'
    start_clock
    WID=$(poll 100 find_clock_window "$1" "$2") || return 1
    if [[ -n "${TRAY:-}" ]]; then wait_tray_icon >/dev/null || return 1; fi
    # The icon is added from the event loop after the window shows; the clock has settled by now.
    sleep 1
}

# Ends the clock by $2 (TERM or Exit) on desktop $1 and checks how long it took and how it ended. The
# face menu opens with a right click at $3, $4 of the window.
check_end() {
    local desktop=$1 how=$2 x=$3 y=$4 start before menu width height ms status
    if [[ "$how" == Exit ]]; then
        before=$(popups)
        xdotool mousemove --window "$WID" "$x" "$y" click 3
        menu=$(poll 30 face_menu_since "$before") || { check "$desktop: the face menu opens" false; return; }
        read -r width height <<<"$(window_size "$menu")"
        xdotool mousemove --window "$menu" $((width / 3)) $((height * 5 / 6))
        sleep 0.3
        start=$EPOCHREALTIME
        xdotool click 1
    else
        start=$EPOCHREALTIME
        kill -TERM "$CLOCK_PID"
    fi
    ms=$(ms_until_end "$CLOCK_PID" "$start")
    check "$desktop: the process ends within $BOUND_MS ms of $how ($ms ms)" test "$ms" -le "$BOUND_MS"
    status=0
    wait "$CLOCK_PID" 2>/dev/null || status=$?
    check "$desktop: $how ends it with status 0 ($status)" test "$status" -eq 0
    check "$desktop: $how stores the place ($(stored_place))" test "$(stored_place)" = "$STORED_PLACE"
    if [[ -n "${TRAY:-}" ]]; then
        check "$desktop: $how takes the icon out of the tray" test "$(embedded_clock_windows)" -eq 0
    fi
}

# --- openbox with trayer.
rig_begin
rig_start_x
open_ticker
rig_start_wm
rig_start_tray
TRAY=1
for how in TERM Exit; do
    start_fresh_clock 300 261 || { check "openbox + trayer: the clock starts before $how" false; continue; }
    check_end "openbox + trayer" "$how" 60 60
done
rig_end

# --- openbox with tint2, everything at twice the density.
rig_begin
rig_start_x 2048x1536x24
open_ticker
rig_start_wm
xrdb -merge <<<'Xft.dpi: 192'
tint2 >"$RIG_DIR/tint2.log" 2>&1 &
rig_track $!
rig_wait_for 100 rig_tray_ready || { echo "FAIL - tint2 did not start: $(cat "$RIG_DIR/tint2.log")"; exit 1; }
TRAY=""
for how in TERM Exit; do
    start_fresh_clock 600 522 || { check "openbox + tint2 at 2x: the clock starts before $how" false; continue; }
    check_end "openbox + tint2 at 2x" "$how" 120 120
done
rig_end

# --- weston, nested in a private X server, with XWayland; the clock chooses X11 itself.
rig_begin
rig_start_x
open_ticker
cat >"$RIG_DIR/weston.ini" <<INI
[core]
xwayland=true
idle-time=0
[shell]
panel-position=none
animation=none
startup-animation=none
[input-method]
path=/bin/true
INI
weston --config="$RIG_DIR/weston.ini" --backend=x11-backend.so --use-pixman --width=800 --height=600 \
    --socket=quorvinet-weston --log="$RIG_DIR/weston.log" >"$RIG_DIR/weston.out" 2>&1 &
rig_track $!
rig_wait_for 150 grep -q 'xserver listening on display' "$RIG_DIR/weston.log" ||
    { echo "FAIL - weston did not start: $(cat "$RIG_DIR/weston.log" "$RIG_DIR/weston.out")"; exit 1; }
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$RIG_DIR/weston.log" | head -n1)
export DISPLAY WAYLAND_DISPLAY=quorvinet-weston
rig_wait_for 150 xdpyinfo || { echo "FAIL - XWayland on $DISPLAY does not answer"; exit 1; }
unset QT_QPA_PLATFORM
for how in TERM Exit; do
    start_fresh_clock 300 261 || { check "weston: the clock starts before $how" false; continue; }
    check_end "weston" "$how" 60 60
done

finish

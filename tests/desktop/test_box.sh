#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An announcement box open on a real desktop does not freeze the clock: the clock still drags, its face
# menu and its tray menu open and their items work, and "Exit" ends the program with the box.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

shown_box() {
    local id
    id=$(xdotool search --all --pid "$CLOCK_PID" --name "^${CAPTION//[()]/.}\$" 2>/dev/null | head -n1)
    [[ -n "$id" ]] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
}
no_box() { ! shown_box >/dev/null; }
box_closes() { poll 30 no_box >/dev/null; }

rig_begin
rig_start_x
rig_start_wm
rig_start_tray

# A few seconds before an every-day event of 07:30.
write_conf '[Alarms]' '0=07:30Y010 Time for the meeting'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:56' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON=$(wait_tray_icon) || { echo "FAIL - the icon was not embedded into the tray host"; exit 1; }
BOX=$(poll 150 shown_box) || { echo "FAIL - the announcement box did not appear"; exit 1; }
check "the box is open" test -n "$BOX"
import -window root "$RIG_DIR/box.png"
[[ -n "${QUORVINET_SHOTS:-}" ]] && cp "$RIG_DIR/box.png" "$QUORVINET_SHOTS/box-open.png"

# --- A drag moves the clock while the box is open.
START=$(window_position "$WID")
PLACE=$(drag_clock 40 30) || PLACE=""
check "with the box open a drag moves the clock toward (40, 30) (from $START to $PLACE)" \
    moved_toward "$START" "$PLACE" 40 30
read -r px py <<<"${PLACE:-0 0}"
check "the drag stored the new place at once (Left $(conf_value Options Left))" \
    wait_stored_place $((px * 15)) $((py * 15))

# --- The face menu opens and "Hide" hides the clock; the tray menu opens and "Show" brings it back.
MENU=$(face_menu) || MENU=""
check "with the box open the face menu opens" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    [[ -n "${QUORVINET_SHOTS:-}" ]] && import -window root "$QUORVINET_SHOTS/box-face-menu.png"
    click_item "$MENU" 0
    check "\"Hide\" hides the clock while the box is open" wait_map_state "$WID" IsUnMapped
fi
MENU=$(tray_menu) || MENU=""
check "with the box open the tray menu opens" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    [[ -n "${QUORVINET_SHOTS:-}" ]] && import -window root "$QUORVINET_SHOTS/box-tray-menu.png"
    click_item "$MENU" 0
    check "\"Show\" shows the clock again while the box is open" wait_map_state "$WID" IsViewable
fi
check "the box is still open" test "$(shown_box)" = "$BOX"

# --- "Exit" on the tray menu ends the program and the box with it.
MENU=$(tray_menu) || MENU=""
check "the tray menu opens again" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    click_item "$MENU" 2
    check "\"Exit\" ends the clock while the box is open" wait_exit "$CLOCK_PID" 50
    status=0
    wait "$CLOCK_PID" || status=$?
    check "it ends with status 0" test "$status" -eq 0
    check "the box is gone" no_box
    check "the icon is gone from the tray" test "$(embedded_clock_windows)" -eq 0
fi

# --- Again with the face menu's "Exit".
write_conf '[Alarms]' '0=07:30Y010 Time for the meeting'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:58' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear again"; exit 1; }
poll 150 shown_box >/dev/null || { echo "FAIL - the box did not appear again"; exit 1; }
MENU=$(face_menu) || MENU=""
check "the face menu opens over the second box" test -n "$MENU"
if [[ -n "$MENU" ]]; then
    click_item "$MENU" 2
    check "\"Exit\" on the face menu ends the clock and its box" wait_exit "$CLOCK_PID" 50
fi

# --- The window manager's close reaches the clock while a box is open: the place is stored.
write_conf '[Alarms]' '0=07:30Y010 Time for the meeting'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:58' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear for the close"; exit 1; }
poll 150 shown_box >/dev/null || { echo "FAIL - the box did not appear for the close"; exit 1; }
xdotool windowmove "$WID" 250 120
wait_position "$WID" "250 120" || true
# What the window manager's Close sends the window: openbox gives the clock, a dock there, no Close of
# its own (it refuses _NET_CLOSE_WINDOW, which wmctrl -c sends).
"$RIG_X11PROBE" delete-window "$WID"
check "the window manager's close ends the clock while a box is open" wait_exit "$CLOCK_PID" 50
check "and stores the place (Left $(conf_value Options Left))" test "$(conf_value Options Left)" = 3750

# --- A message of 20,000 words: the box fits the screen, the text scrolls, and OK can be clicked.
huge=$(for ((word = 1; word <= 20000; word++)); do printf 'word%d ' "$word"; done)
write_conf '[Alarms]' "0=07:30Y010 $huge"
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:58' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear a third time"; exit 1; }
BOX=$(poll 150 shown_box) || { echo "FAIL - the box with the long text did not appear"; exit 1; }
sleep 1
read -r bx by <<<"$(window_position "$BOX")"
read -r bw bh <<<"$(window_size "$BOX")"
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
check "the long text's box fits the screen (${bw}x${bh}+${bx}+${by} on ${sw}x${sh})" \
    test "$bx" -ge 0 -a "$by" -ge 0 -a $((bx + bw)) -le "$sw" -a $((by + bh)) -le "$sh"
[[ -n "${QUORVINET_SHOTS:-}" ]] && import -window root "$QUORVINET_SHOTS/box-long.png"
# OK sits at the bottom right of the box.
xdotool mousemove --window "$BOX" $((bw - 40)) $((bh - 18)) click 1
check "OK below the long text closes the box" box_closes
check "and the clock runs on" kill -0 "$CLOCK_PID"

finish

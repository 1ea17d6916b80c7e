#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys sent with XSendEvent, as automation and some input tools send them (xdotool key --window), close
# the events list as a pressed key does, and leave the clock as a pressed key does: its face menu and
# its list open again, round after round, in fresh runs of the program.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' '[Alarms]' '0=07:30Y010 Wake up'
# No tray here: no icon to tell from a menu.
ICON=""
window_titled() { xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null | head -n1 | grep .; }
list_closed() { ! window_titled 'Events list' >/dev/null; }
wait_list_closed() { poll 30 list_closed >/dev/null; }

RUNS=3
ROUNDS=3
for run in $(seq "$RUNS"); do
    start_clock
    WID=$(clock_window) || { echo "FAIL - run $run: the clock window did not appear"; exit 1; }
    for round in $(seq "$ROUNDS"); do
        at="run $run, round $round"
        MENU=$(face_menu) || MENU=""
        check "$at: a right click opens the face menu" test -n "$MENU"
        [[ -n "$MENU" ]] || break
        click_item "$MENU" 1 # "Sheduler"
        LIST=$(poll 50 window_titled 'Events list') || LIST=""
        check "$at: \"Sheduler\" opens the events list" test -n "$LIST"
        [[ -n "$LIST" ]] || break
        # Sent straight to the list, with no press of a real key and no change of the focus.
        xdotool key --window "$LIST" Escape
        check "$at: Escape sent to the list closes it" wait_list_closed
    done
    check "run $run: the program printed nothing" test ! -s "$RIG_DIR/clock.log"
    kill "$CLOCK_PID"
    check "run $run: the clock ends when asked" wait_exit "$CLOCK_PID"
done
check "the event is kept" grep -qx '0=07:30Y010 Wake up' "$(conf_file)"
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The focus after an announcement that came while the user was typing into another program: once the
# box is closed, the keyboard is back in that program's window, not on the clock; where the user went to
# a third window while the box was open, the focus stays there. Keys typed into the other program as the
# box comes up are not taken as an answer at once. Read from the X server and the window manager: the
# input focus, _NET_ACTIVE_WINDOW, and what the other program receives.
source "$(dirname "$0")/lib.sh"

CAPTION='Hey, sclerotic! :-)'
BOX_NAME=${CAPTION//[()]/.}
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

rig_begin
rig_start_x
rig_start_wm

# Another program with the keyboard: xev, which prints every key it gets.
start_typer() {
    xev -name "$1" -geometry 300x200+600+400 >"$RIG_DIR/$1.out" 2>&1 &
    rig_track $!
    poll 100 xdotool search --onlyvisible --name "^$1\$" | head -n1
}
typer_got() { grep -a -A4 '^KeyPress' "$RIG_DIR/$1.out" | grep -q "(keysym 0x[0-9a-f]*, $2)"; }

# Two events a minute apart, at a quick pace: the first comes some seconds after the start.
write_conf '[Options]' 'Left=60' 'Top=60' 'OnTop=0' '[Alarms]' '0=07:30Y010 First' '1=07:31Y010 Second'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 07:29:45 x4' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }

TYPER=$(start_typer typer) || { echo "FAIL - xev did not start"; exit 1; }
OTHER=$(start_typer other) || { echo "FAIL - a second xev did not start"; exit 1; }
xdotool windowactivate --sync "$TYPER"
check "the other program has the focus before the announcement" wait_focus_on "$TYPER"

# The user types on as the box comes; the keys that reach the box in its first moments press nothing.
BOX=""
for _ in $(seq $((600 * PATIENCE))); do
    BOX=$(find_titled "$BOX_NAME") && break
    xdotool key --delay 0 space
done
check "the first event is announced" test -n "$BOX"
check "typing on as the box came up did not answer it" quietly find_titled "$BOX_NAME"
[[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/focusback-box.png"

# Escape once the box takes keys; a key after it has closed goes to the other program, which is harmless.
answer() {
    local tries=$((50 * PATIENCE))
    while ((tries-- > 0)); do
        find_titled "$BOX_NAME" >/dev/null || return 0
        timeout 5 xdotool windowactivate --sync "$BOX" key Escape 2>/dev/null
        poll 3 gone "$BOX_NAME" >/dev/null && return 0
    done
    return 1
}
check "Escape closes the box" answer
check "the focus is back on the other program's window" wait_focus_on "$TYPER"
: >"$RIG_DIR/typer.out"
xdotool type --delay 30 'qv'
check "what the user types next reaches that program" quietly poll 30 typer_got typer q
check "... all of it" quietly poll 30 typer_got typer v

# The second event; while its box is open the user goes to another window. Closing the box leaves the
# focus there.
BOX2=$(poll 600 find_titled "$BOX_NAME") || BOX2=""
check "the second event is announced" test -n "$BOX2"
xdotool windowactivate --sync "$OTHER"
check "the user gives the focus to a third window" wait_focus_on "$OTHER"
wmctrl -c "$CAPTION"
check "the box closes from its title bar" closes "$BOX_NAME"
still_other() { focus_on "$OTHER" && ! focus_on "$TYPER"; }
check "the focus stays where the user put it" quietly poll 10 still_other
check "the clock never took the focus" sh -c "! test \"\$(xdotool getwindowfocus)\" = $((WID))"

finish

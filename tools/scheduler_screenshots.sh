#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the events list and the editor of the real program on a private X server and saves a picture
# of each. Usage: tools/scheduler_screenshots.sh OUTDIR   (writes events-list.png, event-editor.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
outdir=$(realpath -m "$1")
mkdir -p "$outdir"
source "$top/scripts/desktop-rig.sh"

rig_begin
rig_start_x 800x600x24
rig_start_wm
xsetroot -solid '#3b6ea5'
mkdir -p "$XDG_CONFIG_HOME/Quorvinet"
cat >"$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf" <<'CONF'
[Options]
Left=9000
Top=1500
[Alarms]
0=06:15Y010 Wake up
1="07:30Y1121,5 Team meeting, room 3"
2="08:00Y2111,9,31 Pay the rent"
3=22:00N010 Lights out
CONF

NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-13 10:08:42' \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 "$top/build/quorvinet" &
clock_pid=$!
rig_track "$clock_pid"

# The first visible window of the clock whose title is $1.
window_named() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --all --onlyvisible --pid "$clock_pid" --name "^$1\$" 2>/dev/null | head -n1 || true)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window titled '$1'" >&2
    return 1
}

# The window with its frame, as the window manager draws it.
shoot() {
    local id=$1 out=$2 frame
    frame=$(xwininfo -children -id "$id" | awk '/Parent window id:/ {print $4}')
    sleep 0.5
    import -window "$frame" "$out"
}

clock=""
for _ in $(seq 100); do
    clock=$(xdotool search --all --onlyvisible --pid "$clock_pid" --name '.*' 2>/dev/null | head -n1 || true)
    [[ -n "$clock" ]] && break
    sleep 0.1
done
sleep 1
# The face menu, then its middle item "Sheduler".
xdotool mousemove --window "$clock" 60 60 click 3
sleep 0.5
for id in $(xdotool search --all --onlyvisible --pid "$clock_pid" 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
    height=$(xwininfo -id "$id" | awk '/Height:/ {print $NF}')
    xdotool mousemove --window "$id" 30 $((height / 2)) click 1
    break
done
list=$(window_named 'Events list')
# Lines are 14 pixels high from y = 4. The second line, the weekday event, made current with a click.
xdotool mousemove --window "$list" 120 25 click 1
sleep 0.3
shoot "$list" "$outdir/events-list.png"

# Edit the month-day event: its line, then "&Edit".
xdotool mousemove --window "$list" 120 39 click 1
sleep 0.3
xdotool mousemove --window "$list" 225 128 click 1
editor=$(window_named 'Events - time and message')
shoot "$editor" "$outdir/event-editor.png"
echo "$outdir/events-list.png $outdir/event-editor.png"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the clock for a few seconds on a private X server with a window manager and saves a picture of
# it on a plain desktop. Usage: tools/screenshot.sh OUT.png [FAKETIME [panel]]
#   FAKETIME e.g. '@2026-12-14 10:08:42' (empty for the real time); "panel" lowers the on-top panel first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
fake=${2:-}
panel=${3:-}
source "$top/scripts/desktop-rig.sh"

rig_begin
rig_start_x 640x480x24
rig_start_wm
xsetroot -solid '#3b6ea5'
mkdir -p "$XDG_CONFIG_HOME/Quorvinet"
printf '[Options]\nLeft=600\nTop=600\n' >"$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf"

if [[ -n "$fake" ]]; then
    NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME="$fake" \
        LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 "$top/build/quorvinet" &
else
    "$top/build/quorvinet" &
fi
rig_track $!
sleep 3
if [[ "$panel" == panel ]]; then
    # The red hot spot lowers the panel; the pointer then leaves so that no label shows its hover colour.
    for id in $(xdotool search --sync --onlyvisible --pid "$!" --name '.*'); do
        xwininfo -id "$id" | grep -q 'Width: 300' && window=$id
    done
    xdotool mousemove --window "$window" 180 160 click 1 sleep 1 mousemove 0 0
    sleep 0.5
fi
import -window root -crop 380x341+0+0 +repage "$out"

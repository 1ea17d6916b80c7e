#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The slide-out panel as it shows on a real X server: lowered, it is the navy panel with the white
# "OnTop" and the two green labels, not stripes of its edges; raised again, the face is whole.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
xsetroot -solid '#2e5d8c'

# Pixels of colour $3 (exact, as "r,g,b") in the part $2 (WxH+X+Y) of picture $1.
pixels_of() {
    local picture=$1 area=$2 colour=$3
    convert "$picture" -crop "$area" +repage -fill white -opaque "rgb($colour)" -fill black +opaque white \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

write_conf '[Options]' 'Left=1500' 'Top=3000'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
shot="$RIG_DIR/panel.png"

# The panel, lowered, lies at 91, 131 in the window and measures 121 x 76: inside its 2-pixel border
# 117 x 72. "OnTop" takes the top 33 rows, "Rec in Reg" the rows from 32, "Hide it!" from 53.
check_lowered_panel() {
    local when=$1 navy white green_rec green_hide
    # Over the panel's own surface the labels take their resting green, whatever hovered before.
    xdotool mousemove --window "$WID" 205 200
    sleep 0.2
    xdotool mousemove --window "$WID" 0 0
    sleep 0.3
    import -window "$WID" "$shot"
    cp "$shot" "$RIG_DIR/panel-$when.png"
    navy=$(pixels_of "$shot" 117x72+93+133 0,0,128)
    white=$(pixels_of "$shot" 105x33+99+131 255,255,255)
    green_rec=$(pixels_of "$shot" 70x16+99+162 0,255,0)
    green_hide=$(pixels_of "$shot" 70x16+99+183 0,255,0)
    check "$when: the panel is navy inside its border ($navy of 8424 pixels)" test "$navy" -ge 6500
    check "$when: the white caption \"OnTop\" shows ($white white pixels)" test "$white" -ge 40
    check "$when: \"Rec in Reg\" shows in green ($green_rec pixels)" test "$green_rec" -ge 40
    check "$when: \"Hide it!\" shows in green ($green_hide pixels)" test "$green_hide" -ge 30
}

import -window "$WID" "$RIG_DIR/before.png"
# Label1, the hot spot, at 168, 152: a click lowers the panel in 16 steps.
xdotool mousemove --window "$WID" 180 160 click 1
sleep 1
check_lowered_panel "first lowered"

# "Hide it!" raises it; the face is whole again where the panel was.
xdotool mousemove --window "$WID" 110 190 click 1
sleep 1
xdotool mousemove --window "$WID" 0 0
sleep 0.3
import -window "$WID" "$RIG_DIR/after.png"
# The digit row, painted by the clock every second, is left out.
differing=$(compare -metric AE -extract 121x76+91+131 "$RIG_DIR/before.png" "$RIG_DIR/after.png" null: 2>&1 || true)
check "raised again, the face is whole where the panel was ($differing pixels differ)" test "$differing" -le 20

xdotool mousemove --window "$WID" 180 160 click 1
sleep 1
check_lowered_panel "lowered again"

finish

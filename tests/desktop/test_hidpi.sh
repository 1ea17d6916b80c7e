#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock on a screen of twice the layout's density, as the real program shows it on a real X server:
# once with Qt's scale factor, once with a screen whose Xft.dpi is 192, and dragged between two monitors
# of which one is twice as dense as the other. The window has the layout's size and outline in twice the
# pixels; the face, the digits and the separators are the pictures drawn at twice the density, pixel for
# pixel (the single ones drawn larger would not match), and so are the hot spot's cursor and the
# window's icon; the seconds move on, copied inside the server into device pixels; the lowered panel
# is the navy panel with its texts at twice the size.
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
ROOT_COLOUR='#2e5d8c'
SCALE=2
# In the layout's pixels: the separators' left edges and top (the digit boxes' are in lib.sh).
SEPARATOR_LEFTS=(118 176)
SEPARATOR_TOP=223
# Left=1500, Top=3000 twips is 100, 200 in the layout's pixels.
WINDOW_X=$((100 * SCALE))
WINDOW_Y=$((200 * SCALE))
WIDTH=$((300 * SCALE))
HEIGHT=$((261 * SCALE))

# Part $2 (WxH+X+Y) of picture $1 equals picture $3 exactly.
same_pixels() {
    [[ "$(convert "$1" -crop "$2" +repage png:- | compare -metric AE - "$3" null: 2>&1)" == 0 ]]
}

# Picture $1 has exactly the pixels of picture $2.
same_picture() { [[ "$(compare -metric AE "$1" "$2" null: 2>&1)" == 0 ]]; }

# With the pointer over the hot spot of the clock at SCALE $2, the X cursor is the arrow picture of
# that density, its tip the hot spot; $1 names the case.
check_hot_spot_cursor() {
    local how=$1 scale=$2 picture=$SOURCE_DIR/resources/cursor.png cursor
    [[ $scale == 1 ]] || picture=$SOURCE_DIR/resources/cursor@${scale}x.png
    xdotool mousemove --window "$WID" $((175 * scale)) $((158 * scale))
    sleep 0.3
    cursor=$("$RIG_X11PROBE" cursor-image "$RIG_DIR/cursor.pam")
    check "$how: over the hot spot the cursor is $((32 * scale)) pixels square, its tip at $scale, $((3 * scale)) ($cursor)" \
        test "$cursor" = "$((32 * scale)) $((32 * scale)) $scale $((3 * scale))"
    check "$how: over the hot spot the cursor is the arrow drawn for its density" \
        same_picture "$RIG_DIR/cursor.pam" "$picture"
}

shot_digits() { read_digits "$WINDOW_X" "$WINDOW_Y" "$SCALE"; }
# A reading of the digits later than $1.
digits_after() {
    local now
    now=$(shot_digits)
    [[ "$now" > "$1" ]] && echo "$now"
}

# Pixels of colour $3 (exact, as "r,g,b") in the part $2 (WxH+X+Y) of picture $1.
pixels_of() {
    convert "$1" -crop "$2" +repage -fill white -opaque "rgb($3)" -fill black +opaque white \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Screenshot $1 of the window against picture $2 of the face, shown through the mask's holes
# doubled: how many pixels differ, the digit row left out.
face_difference() {
    local shot=$1 face=$2 row
    row="rectangle $((43 * SCALE)),$((213 * SCALE)) $((260 * SCALE - 1)),$((243 * SCALE - 1))"
    convert "$face" \( -size "${WIDTH}x${HEIGHT}" "xc:$ROOT_COLOUR" \) "$RIG_DIR/holes.png" -composite \
        -fill magenta -draw "$row" "$RIG_DIR/expected.png"
    convert "$shot" -fill magenta -draw "$row" "$RIG_DIR/shot-masked.png"
    compare -metric AE -fuzz 2% "$RIG_DIR/shot-masked.png" "$RIG_DIR/expected.png" null: 2>&1 || true
}

# The checks of one dense start: $1 names it in the output and the screenshots.
check_dense_clock() {
    local how=$1 first second shot extents differing enlarged navy white green
    WID=$(poll 100 find_clock_window "$WIDTH" "$HEIGHT") || { echo "FAIL - $how: no ${WIDTH}x${HEIGHT} clock window"; return; }
    check "$how: the window sits at the stored place in device pixels" \
        test "$(window_position "$WID")" = "$WINDOW_X $WINDOW_Y"
    # The X shape's extents are those of the mask's window pixels, doubled.
    extents=$(xwininfo -shape -id "$WID" | awk '/Window shape extents:/ {print $NF}')
    check "$how: the window's shape spans the doubled outline ($extents, the mask's doubled $DOUBLED_BOUNDS)" \
        test "$extents" = "$DOUBLED_BOUNDS"

    sleep 1.2
    shot="$RIG_DIR/$how.png"
    import -window root -crop "${WIDTH}x${HEIGHT}+${WINDOW_X}+${WINDOW_Y}" +repage "$shot"
    differing=$(face_difference "$shot" "$SOURCE_DIR/resources/face@2x.png")
    enlarged=$(face_difference "$shot" "$RIG_DIR/face-enlarged.png")
    check "$how: the face is the dense picture inside the doubled outline, the desktop outside ($differing pixels differ)" \
        test "$differing" -le 80
    check "$how: the single face drawn larger would not have matched ($enlarged pixels differ)" \
        test "$enlarged" -ge 2000

    first=$(shot_digits)
    check "$how: every box shows a dense digit picture at its place ($first)" \
        grep -qx '10:08:[0-5][0-9]' <<<"$first"
    # A reading takes no time: the next second is waited for, up to three.
    second=$(poll 30 digits_after "$first") || second=$(shot_digits)
    check "$how: the seconds have moved on ($first, then $second)" \
        bash -c "[[ '$second' =~ ^10:08:[0-5][0-9]\$ && '$second' > '$first' ]]"
    # Each second the changed digits are copied inside the server, into the box's device pixels: the
    # units of seconds at 209, 213 become 418, 426, the picture's 50 x 56.
    "$RIG_X11PROBE" watch-damage "$WID" 2.5 >"$RIG_DIR/damage.txt"
    check "$how: the seconds are copied into their box's device pixels ($(awk '{print $2, $3, $4, $5}' "$RIG_DIR/damage.txt" | sort | uniq -c | tr '\n' ';'))" \
        grep -q " $((209 * SCALE)) $((DIGIT_ROW_TOP * SCALE)) $((25 * SCALE)) $((DIGIT_HEIGHT * SCALE))\$" "$RIG_DIR/damage.txt"
    local i
    import -window root "$RIG_DIR/digits.png"
    for i in 0 1; do
        check "$how: separator $((i + 1)) is the dense picture" same_pixels "$RIG_DIR/digits.png" \
            "$((5 * SCALE))x$((10 * SCALE))+$((WINDOW_X + SEPARATOR_LEFTS[i] * SCALE))+$((WINDOW_Y + SEPARATOR_TOP * SCALE))" \
            "$SOURCE_DIR/resources/separator@2x.png"
    done

    check_hot_spot_cursor "$how" "$SCALE"
    "$RIG_X11PROBE" window-icon "$WID" "$RIG_DIR/icon.pam" >/dev/null
    check "$how: the window's largest icon is the icon drawn at twice the size" \
        same_picture "$RIG_DIR/icon.pam" "$SOURCE_DIR/resources/icon@2x.png"

    # Label1, the hot spot, at 168, 152: a click lowers the panel to 91, 131, 121 x 76, whose inside
    # (within its 2-pixel border) is navy, with "OnTop" in white and the two labels in green.
    xdotool mousemove --window "$WID" $((180 * SCALE)) $((160 * SCALE)) click 1
    sleep 1
    xdotool mousemove --window "$WID" $((205 * SCALE)) $((200 * SCALE))
    sleep 0.2
    xdotool mousemove --window "$WID" 0 0
    sleep 0.3
    shot="$RIG_DIR/$how-panel.png"
    import -window "$WID" "$shot"
    navy=$(pixels_of "$shot" "$((117 * SCALE))x$((72 * SCALE))+$((93 * SCALE))+$((133 * SCALE))" 0,0,128)
    white=$(pixels_of "$shot" "$((105 * SCALE))x$((33 * SCALE))+$((99 * SCALE))+$((131 * SCALE))" 255,255,255)
    green=$(pixels_of "$shot" "$((70 * SCALE))x$((37 * SCALE))+$((99 * SCALE))+$((162 * SCALE))" 0,255,0)
    check "$how: the lowered panel is navy at its doubled place ($navy of 33696 pixels)" test "$navy" -ge 26000
    check "$how: \"OnTop\" shows in white at twice the size ($white pixels)" test "$white" -ge 160
    check "$how: \"Rec in Reg\" and \"Hide it!\" show in green at twice the size ($green pixels)" \
        test "$green" -ge 280
    check "$how: the program printed nothing" test ! -s "$RIG_DIR/clock.log"
}

stop_clock() {
    kill -TERM "$CLOCK_PID"
    wait_exit "$CLOCK_PID" 50 || { echo "FAIL - the clock did not end"; exit 1; }
}

rig_begin
rig_start_x 2048x1024x24
rig_start_wm
xsetroot -solid "$ROOT_COLOUR"

prepare_digit_pictures "$SCALE"
# Holes where the mask is pure white, each of its pixels two by two; and the window pixels' bounds.
convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white -scale "$((SCALE * 100))%" "$RIG_DIR/holes.png"
read -r bw bh bx by <<<"$(convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white -negate \
    -format '%@' info: | tr 'x+' '  ')"
DOUBLED_BOUNDS="$((bw * SCALE))x$((bh * SCALE))+$((bx * SCALE))+$((by * SCALE))"
convert "$SOURCE_DIR/resources/face.png" -scale "$((SCALE * 100))%" "$RIG_DIR/face-enlarged.png"

CLOCK_AT=(env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 10:08:40' LD_PRELOAD="$FAKETIME_LIB")

write_conf '[Options]' 'Left=1500' 'Top=3000'
start_clock "${CLOCK_AT[@]}" QT_SCALE_FACTOR=2
check_dense_clock scale-factor
stop_clock

# A screen that says it has 192 dots to the inch: Qt takes it as twice the density by itself.
write_conf '[Options]' 'Left=1500' 'Top=3000'
xrdb -merge <<<'Xft.dpi: 192'
start_clock "${CLOCK_AT[@]}"
check_dense_clock xft-dpi
stop_clock
xrdb -remove

# Two monitors side by side, the right one twice as dense; the clock starts on the left one.
xrandr --setmonitor LEFT 1024/270x1024/270+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1024/135x1024/135+1024+0 none >/dev/null
write_conf '[Options]' 'Left=1500' 'Top=3000'
start_clock "${CLOCK_AT[@]}" QT_SCREEN_SCALE_FACTORS='LEFT=1;RIGHT=2'
WID=$(clock_window) || { echo "FAIL - two monitors: the clock window did not appear"; exit 1; }
# Dragged by its face onto the dense monitor, and back.
drag_clock_to() {
    xdotool mousemove --window "$WID" 60 60 mousedown 1 mousemove_relative --sync 20 0 sleep 0.2 \
        mousemove "$1" "$2" sleep 0.3 mouseup 1
    sleep 1
}
drag_clock_to 1300 300
read -r WINDOW_X WINDOW_Y <<<"$(window_position "$WID")"
check "two monitors: on the dense one the window is ${WIDTH}x${HEIGHT} device pixels" \
    test "$(window_size "$WID")" = "$WIDTH $HEIGHT"
check "two monitors: on the dense one the window's shape spans the doubled outline" \
    test "$(xwininfo -shape -id "$WID" | awk '/Window shape extents:/ {print $NF}')" = "$DOUBLED_BOUNDS"
shot="$RIG_DIR/dense-monitor.png"
import -window root -crop "${WIDTH}x${HEIGHT}+${WINDOW_X}+${WINDOW_Y}" +repage "$shot"
differing=$(face_difference "$shot" "$SOURCE_DIR/resources/face@2x.png")
check "two monitors: on the dense one the face is the dense picture in the doubled outline ($differing pixels differ)" \
    test "$differing" -le 80
moved=$(shot_digits)
check "two monitors: on the dense one every box shows a dense digit picture ($moved)" \
    grep -qx '10:[0-5][0-9]:[0-5][0-9]' <<<"$moved"
"$RIG_X11PROBE" watch-damage "$WID" 2.5 >"$RIG_DIR/damage.txt"
check "two monitors: on the dense one the seconds are copied into device pixels" \
    grep -q " $((209 * SCALE)) $((DIGIT_ROW_TOP * SCALE)) $((25 * SCALE)) $((DIGIT_HEIGHT * SCALE))\$" "$RIG_DIR/damage.txt"
check_hot_spot_cursor "two monitors: on the dense one" "$SCALE"
drag_clock_to 300 300
check "two monitors: back on the other one the window is 300x261 again" test "$(window_size "$WID")" = "300 261"
"$RIG_X11PROBE" watch-damage "$WID" 2.5 >"$RIG_DIR/damage.txt"
check "two monitors: back on the other one the seconds are copied at the layout's size" \
    grep -q " 209 $DIGIT_ROW_TOP 25 $DIGIT_HEIGHT\$" "$RIG_DIR/damage.txt"
check_hot_spot_cursor "two monitors: back on the other one" 1
check "two monitors: the program printed nothing" test ! -s "$RIG_DIR/clock.log"
stop_clock
finish

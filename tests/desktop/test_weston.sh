#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock on a Wayland desktop, through XWayland: weston runs nested in a private X server through its
# X11 backend and starts XWayland, the clock runs on that, and the picture weston shows is taken from the
# outer server. weston draws every X window's whole rectangle whatever its X shape says: outside the
# outline the desktop must show (not black), inside it the face, and the seconds must tick. The clock is
# started as a launcher would, with no platform named.
source "$(dirname "$0")/lib.sh"

DESKTOP_COLOUR='#2e5d8c'
# The clock's place on weston's desktop: 450, 600 twips. weston's window lies at 0, 0 of the outer
# server, which has no window manager, so the places on both are the same.
WINDOW_X=30
WINDOW_Y=40

# weston with its own socket in our private XDG_RUNTIME_DIR; sets WESTON_PID and XWAYLAND_DISPLAY. The
# pixel renderer needs no GL, and draws exactly what the clients drew.
start_weston() {
    cat >"$RIG_DIR/weston.ini" <<INI
[core]
xwayland=true
idle-time=0
[shell]
background-color=0xff${DESKTOP_COLOUR#\#}
panel-position=none
animation=none
startup-animation=none
focus-animation=none
close-animation=none
locking=false
[input-method]
path=/bin/true
INI
    weston --config="$RIG_DIR/weston.ini" --backend=x11-backend.so --use-pixman --width=800 --height=600 \
        --socket=quorvinet-weston --log="$RIG_DIR/weston.log" >"$RIG_DIR/weston.out" 2>&1 &
    WESTON_PID=$!
    rig_track "$WESTON_PID"
    rig_wait_for 150 grep -q 'xserver listening on display' "$RIG_DIR/weston.log" ||
        { rig_log "weston did not start: $(cat "$RIG_DIR/weston.log" "$RIG_DIR/weston.out")"; return 1; }
    XWAYLAND_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$RIG_DIR/weston.log" | head -n1)
    # XWayland starts with its first client.
    DISPLAY=$XWAYLAND_DISPLAY rig_wait_for 150 xdpyinfo ||
        { rig_log "XWayland on $XWAYLAND_DISPLAY does not answer: $(cat "$RIG_DIR/weston.log")"; return 1; }
}

# Connections of process $1 to the X server of process $2, counted from the sockets' peers.
x_connections() {
    local client=$1 server=$2
    ss -xp 2>/dev/null | awk -v c="pid=$client," -v s="pid=$server," '
        index($0, s) {server_inode[$6] = 1}
        index($0, c) {peer[$8] = 1}
        END {n = 0; for (i in peer) if (i in server_inode) n++; print n}'
}

# weston's shadow darkens the desktop to no less than this share of its colour, evenly in each channel.
SHADOW_DARKEST=0.4
SHADOW_SPREAD=0.08

# The red, green and blue of "#rrggbb" as fractions of full.
colour_fractions() {
    local hex=${1#\#}
    awk -v r=$((16#${hex:0:2})) -v g=$((16#${hex:2:2})) -v b=$((16#${hex:4:2})) 'BEGIN {print r / 255, g / 255, b / 255}'
}

# Whether colour $1 is the desktop's, perhaps darkened evenly by weston's shadow.
desktop_or_shadow() {
    local dr dg db r g b
    read -r dr dg db <<<"$(colour_fractions "$DESKTOP_COLOUR")"
    read -r r g b <<<"$(colour_fractions "$1")"
    awk -v r="$r" -v g="$g" -v b="$b" -v dr="$dr" -v dg="$dg" -v db="$db" \
        -v darkest="$SHADOW_DARKEST" -v spread="$SHADOW_SPREAD" 'BEGIN {
            kr = r / dr; kg = g / dg; kb = b / db
            lo = kr < kg ? kr : kg; lo = lo < kb ? lo : kb
            hi = kr > kg ? kr : kg; hi = hi > kb ? hi : kb
            exit !(hi - lo < spread && lo > darkest && hi < 1.03)
        }'
}

menu_opens() { wait_menu >/dev/null; }
compositor_announced() { "$RIG_X11PROBE" selection-owner _NET_WM_CM_S0 >/dev/null; }

shot_clock() {
    [[ -z "${KEEP_SHOTS:-}" ]] || DISPLAY=$OUTER_DISPLAY import -window root "$KEEP_SHOTS/weston-screen.png"
    DISPLAY=$OUTER_DISPLAY import -window root -crop "300x261+$WINDOW_X+$WINDOW_Y" +repage "$1"
}

rig_begin
rig_start_x
OUTER_DISPLAY=$DISPLAY
start_weston
export WAYLAND_DISPLAY=quorvinet-weston
export DISPLAY=$XWAYLAND_DISPLAY
check "weston's window manager owns the compositing selection" compositor_announced
prepare_digit_pictures

# As a launcher starts it: no platform named. Qt would prefer its Wayland platform, which is installed;
# the program asks for X11 itself, so that its window is placed, shaped and stacked.
unset QT_QPA_PLATFORM
check "Qt's Wayland platform is installed" \
    test -e "$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqwayland-generic.so"
write_conf '[Options]' "Left=$((WINDOW_X * 15))" "Top=$((WINDOW_Y * 15))"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear on XWayland"; cat "$RIG_DIR/clock.log"; exit 1; }
check "the window sits where it was stored ($(window_position "$WID"))" \
    test "$(window_position "$WID")" = "$WINDOW_X $WINDOW_Y"
check "the window has an alpha channel (a 32-bit visual)" grep -q 'Depth: 32' <(xwininfo -id "$WID")
check "the window keeps its X shape" grep -q 'Window shape extents' <(xwininfo -shape -id "$WID")
sleep 1.5

shot="$RIG_DIR/shot.png"
shot_clock "$shot"
[[ -z "${KEEP_SHOTS:-}" ]] || cp "$shot" "$KEEP_SHOTS/weston-clock.png"
# weston's window manager lays a soft shadow under every window that has no frame: outside the outline
# the desktop shows, darkened there, but never black.
for corner in "0 0" "299 0" "0 260" "299 260"; do
    # shellcheck disable=SC2086
    colour=$(pixel_colour "$shot" $corner)
    check "the corner $corner of the window's rectangle shows the desktop ($colour)" desktop_or_shadow "$colour"
done
convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white "$RIG_DIR/holes.png"
read -r dr dg db <<<"$(colour_fractions "$DESKTOP_COLOUR")"
not_desktop=$(convert "$shot" "$RIG_DIR/holes.png" -fx "v.r < 0.5 ? 0 : (
        kr = u.r / $dr; kg = u.g / $dg; kb = u.b / $db;
        lo = min(kr, min(kg, kb)); hi = max(kr, max(kg, kb));
        (hi - lo < $SHADOW_SPREAD && lo > $SHADOW_DARKEST && hi < 1.03) ? 0 : 1)" \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
check "everywhere outside the outline the desktop shows ($not_desktop pixels do not)" test "$not_desktop" -eq 0
# Inside, off the edge (which blends with the shadow), the face: how many pixels of the window's picture
# $1 differ from it.
face_differences() {
    convert "$SOURCE_DIR/resources/face.png" "$RIG_DIR/expected.png"
    for image in "$1" "$RIG_DIR/expected.png"; do
        without_edge "$image"
        convert "$image" "$RIG_DIR/holes.png" -fx 'v.r > 0.5 ? channel(1, 0, 1, 1, 1) : u' "$image"
    done
    differing_pixels "$1" "$RIG_DIR/expected.png"
}
differing=$(face_differences "$shot")
check "inside the outline the face ($differing pixels differ)" test "$differing" -le 20

# The seconds: each box shows one whole digit picture, opaque, and the time moves on.
previous=""
moved=0
for _ in $(seq 5); do
    now=$(DISPLAY=$OUTER_DISPLAY read_digits "$WINDOW_X" "$WINDOW_Y")
    check "each box shows one digit picture ($now)" grep -qx '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' <<<"$now"
    [[ -n "$previous" && "$now" > "$previous" ]] && moved=$((moved + 1))
    previous=$now
    sleep 1
done
check "the seconds move on ($moved of 4 looks saw a later time)" test "$moved" -ge 3
XWAYLAND_PID=$(pgrep -x -P "$WESTON_PID" Xwayland || true)
connections=$(x_connections "$CLOCK_PID" "$XWAYLAND_PID")
check "the digits come from the server's copies: the ticker's own connection beside the toolkit's ($connections)" \
    test "$connections" -eq 2

# A drag by the face, as a person's mouse makes it: through weston, whose window manager ignores a
# mapped window that moves itself and moves it on request. The place stored is where the window went.
# Made before any click through XWayland's own test input, after which weston passed on no more of the
# outer server's presses to XWayland.
DRAG_DX=300
DRAG_DY=130
# weston follows the outer server's pointer once it has entered weston's window.
DISPLAY=$OUTER_DISPLAY xdotool mousemove 900 700
sleep 0.2
DISPLAY=$OUTER_DISPLAY xdotool mousemove $((WINDOW_X + 60)) $((WINDOW_Y + 60))
sleep 0.2
DISPLAY=$OUTER_DISPLAY xdotool mousedown 1
for step in 1 2 3 4 5; do
    sleep 0.05
    DISPLAY=$OUTER_DISPLAY xdotool mousemove $((WINDOW_X + 60 + DRAG_DX * step / 5)) $((WINDOW_Y + 60 + DRAG_DY * step / 5))
done
sleep 0.2
DISPLAY=$OUTER_DISPLAY xdotool mouseup 1
OLD_X=$WINDOW_X
OLD_Y=$WINDOW_Y
WINDOW_X=$((WINDOW_X + DRAG_DX))
WINDOW_Y=$((WINDOW_Y + DRAG_DY))
check "the drag moved the window by ($DRAG_DX, $DRAG_DY) on XWayland ($(window_position "$WID"))" \
    wait_position "$WID" "$WINDOW_X $WINDOW_Y"
# The place the window has on XWayland, never the place a drag may have asked for.
stored_place_is_window_place() {
    local x y
    read -r x y <<<"$(window_position "$WID")"
    stored_place_is $((x * 15)) $((y * 15))
}
stored_window_place_soon() { poll 30 stored_place_is_window_place >/dev/null; }
check "the drag stored the place the window has ($(conf_value Options Left), $(conf_value Options Top) twips)" \
    stored_window_place_soon
# weston draws the pointer into its picture: it leaves the face.
DISPLAY=$OUTER_DISPLAY xdotool mousemove 790 590
sleep 0.5
shot_clock "$shot"
[[ -z "${KEEP_SHOTS:-}" ]] || cp "$shot" "$KEEP_SHOTS/weston-dragged.png"
differing=$(face_differences "$shot")
check "where it was dragged weston shows the face ($differing pixels differ)" test "$differing" -le 20
DISPLAY=$OUTER_DISPLAY import -window root "$RIG_DIR/screen.png"
left_behind=$(pixel_colour "$RIG_DIR/screen.png" $((OLD_X + 150)) $((OLD_Y + 120)))
check "where it was the desktop shows ($left_behind)" desktop_or_shadow "$left_behind"

# The X shape still takes the mouse: a right click in a corner outside the outline opens no face menu,
# one on the face does.
# open_menu leaves the tray icon out; there is none here.
ICON=""
xdotool mousemove --window "$WID" 3 3 click 3
check "a right click outside the outline opens no menu" no_menu_opens
xdotool mousemove --window "$WID" 60 60 click 3
check "a right click on the face opens its menu" menu_opens
xdotool key Escape
sleep 0.3

# The hot spot lowers the panel, drawn opaque over the face.
xdotool mousemove --window "$WID" 180 160 click 1
sleep 0.8
shot_clock "$shot"
[[ -z "${KEEP_SHOTS:-}" ]] || cp "$shot" "$KEEP_SHOTS/weston-panel.png"
panel=$(pixel_colour "$shot" 200 185)
check "a click on the hot spot lowers the navy panel ($panel)" test "$panel" = '#000080'
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"

kill "$CLOCK_PID"
check "the clock ends when asked" wait_exit "$CLOCK_PID" 50
finish

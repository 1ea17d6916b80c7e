#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the eye sees, measured from screenshots of the real program: the keyboard's focus marked on the
# face and the panel at one and two times the scale; the face, the panel and the calendar's rings as
# designed under a dark style sheet with a rule for every widget; and the contrast of the texts the
# program highlights (the current line of the events list, the face menu's item) and of the rings.
source "$(dirname "$0")/lib.sh"

CONTRAST=(/usr/bin/python3 "$SOURCE_DIR/tests/desktop/contrast.py")
DESKTOP_COLOUR='#3a5f8a'
WINDOW_X=100
WINDOW_Y=80
YELLOW='#ffff00'
ICON="" # no tray here: the menus are the only small windows of the clock

rig_begin
rig_start_x
rig_start_wm
xsetroot -solid "$DESKTOP_COLOUR"

focus_is() { test "$(xdotool getwindowfocus)" = "$(($1))"; }
keep() { [[ -z "${SHOT_DIR:-}" ]] || cp "$1" "$SHOT_DIR/looks-$2.png"; }

# Pixels of colour $2 in picture $1.
colour_count() { convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:; }
# The box "W H X Y" around the pixels of colour $2 in picture $1.
colour_box() { convert "$1" -alpha off -fill black +opaque "$2" -trim -format '%w %h %X %Y' info: | tr -d '+'; }
# Window $1 cropped to "W H X Y" ($2..$5), written to $6.
window_part() { import -window "$1" -crop "$2x$3+$4+$5" +repage "$6"; }

STYLE="$RIG_DIR/dark.qss"
cat >"$STYLE" <<'QSS'
* { background-color: #202020; color: #e0e0e0; border: 1px solid #606060; }
QWidget { background-color: #202020; color: #e0e0e0; }
QLabel { background-color: #2a2a2a; color: #f0f0f0; border: 1px solid #707070; }
QFrame { background-color: #262626; border: 2px solid #505050; }
QCheckBox { background-color: #303030; color: #c0c0c0; }
QListView, QListWidget { background-color: #181818; color: #e8e8e8; }
QMenu { background-color: #202020; color: #e0e0e0; }
QPushButton { background-color: #303030; color: #e0e0e0; }
QSS

write_conf '[Options]' "Left=$((WINDOW_X * 15))" "Top=$((WINDOW_Y * 15))" 'OnTop=0' \
    '[Alarms]' '0=06:15Y010 Wake up' '1=07:30Y1101,5 Team meeting' '2=23:00Y2101,15,28 Pay the rent'

# --- The focus marks, at each scale: none before, one around each control the keyboard reaches.
for scale in 1 2; do
    start_clock env QT_SCALE_FACTOR=$scale
    WID=$(poll 100 find_clock_window $((300 * scale)) $((261 * scale))) ||
        { echo "FAIL - the clock window did not appear at ${scale}x"; exit 1; }
    part() { window_part "$WID" $(($1 * scale)) $(($2 * scale)) $(($3 * scale)) $(($4 * scale)) "$5"; }
    xdotool mousemove --window "$WID" $((60 * scale)) $((60 * scale)) click 1
    quietly poll 30 focus_is "$WID"
    part 45 35 158 142 "$RIG_DIR/button.png"
    before=$(colour_count "$RIG_DIR/button.png" "$YELLOW")
    xdotool key Tab
    ringed() { part 45 35 158 142 "$RIG_DIR/button.png"; test "$(colour_count "$RIG_DIR/button.png" "$YELLOW")" -gt $((40 * scale)); }
    check "${scale}x: the focus on the red button is marked (no mark before: $before)" quietly poll 30 ringed
    check "${scale}x: ... and was not before" test "$before" = 0
    keep "$RIG_DIR/button.png" "button-${scale}x"
    xdotool key space
    # Down: the check box has the focus; then "Rec in Reg", then "Hide it!".
    last_y=-1
    for control in OnTop 'Rec in Reg' 'Hide it!'; do
        marked_lower() {
            part 125 80 88 118 "$RIG_DIR/panel.png"
            test "$(colour_count "$RIG_DIR/panel.png" "$YELLOW")" -gt $((40 * scale)) || return 1
            read -r _ h _ y < <(colour_box "$RIG_DIR/panel.png" "$YELLOW")
            test $((y + h / 2)) -gt "$last_y" && echo $((y + h / 2))
        }
        centre=$(poll 30 marked_lower) || centre=""
        check "${scale}x: the focus on \"$control\" is marked, below the one before" test -n "$centre"
        keep "$RIG_DIR/panel.png" "panel-${scale}x-${control// /-}"
        last_y=${centre:-$last_y}
        xdotool key Tab
    done
    kill "$CLOCK_PID"
    wait_exit "$CLOCK_PID" 50 || true
done

# --- The highlight and the rings, first in the default style, then under the dark style sheet.
expected_shaped() {
    convert "$SOURCE_DIR/resources/mask.png" -fill black +opaque white "$RIG_DIR/holes.png"
    convert "$SOURCE_DIR/resources/face.png" \( -size 300x261 "xc:$DESKTOP_COLOUR" \) "$RIG_DIR/holes.png" \
        -composite "$1"
}
expected_shaped "$RIG_DIR/expected.png"

for look in plain dark; do
    args=()
    [[ "$look" == dark ]] && args=(-stylesheet "$STYLE")
    "$QUORVINET" "${args[@]}" >"$RIG_DIR/clock-$look.log" 2>&1 &
    CLOCK_PID=$!
    rig_track "$CLOCK_PID"
    WID=$(clock_window) || { echo "FAIL - the clock window did not appear ($look)"; exit 1; }
    face_drawn() {
        import -window root -crop "300x261+$WINDOW_X+$WINDOW_Y" +repage "$RIG_DIR/face-$look.png"
        cp "$RIG_DIR/expected.png" "$RIG_DIR/expected-now.png"
        differing=$(differing_pixels "$RIG_DIR/face-$look.png" "$RIG_DIR/expected-now.png")
        echo "$differing"
        test "$differing" -le 20
    }
    differing=$(poll 50 face_drawn) || differing=$(face_drawn)
    keep "$RIG_DIR/face-$look.png" "face-$look"
    check "$look: the face is as designed ($differing pixels differ)" test "$differing" -le 20

    xdotool mousemove --window "$WID" 60 60 click 1
    quietly poll 30 focus_is "$WID"
    xdotool key shift+F10
    MENU=$(wait_menu) || MENU=""
    check "$look: the face menu opens" test -n "$MENU"
    if [[ -n "$MENU" ]]; then
        import -window "$MENU" "$RIG_DIR/menu-$look.png"
        keep "$RIG_DIR/menu-$look.png" "menu-$look"
        read -r ratio ground text < <("${CONTRAST[@]}" band "$RIG_DIR/menu-$look.png") || true
        check "$look: the menu's highlighted item reads at 4.5:1 at least ($ratio, $text on $ground)" \
            awk -v r="${ratio:-0}" 'BEGIN { exit !(r >= 4.5) }'
        # Without a tray "Hide" is not offered: "Sheduler" is the item ready for Enter.
        xdotool key Return
    fi
    LIST=$(titled 'Events list') || { echo "FAIL - \"Sheduler\" opened no events list ($look)"; exit 1; }
    quietly poll 30 focus_is "$LIST"
    band_shown() { window_part "$LIST" 443 101 4 4 "$RIG_DIR/list-$look.png" && "${CONTRAST[@]}" band "$RIG_DIR/list-$look.png" 2>/dev/null; }
    read -r ratio ground text < <(poll 30 band_shown) || true
    keep "$RIG_DIR/list-$look.png" "list-$look"
    check "$look: the current line reads at 4.5:1 at least ($ratio, $text on $ground)" \
        awk -v r="${ratio:-0}" 'BEGIN { exit !(r >= 4.5) }'
    # The other lines, in the user's colours, stay readable.
    window_part "$LIST" 300 40 30 40 "$RIG_DIR/lines-$look.png"
    read -r ratio ground text < <("${CONTRAST[@]}" text "$RIG_DIR/lines-$look.png") || true
    check "$look: the other lines read at 4.5:1 at least ($ratio, $text on $ground)" \
        awk -v r="${ratio:-0}" 'BEGIN { exit !(r >= 4.5) }'
    # Each event's calendar: the week's rings, then the month's.
    for line in 2 3; do
        xdotool key shift+Down
        shot_calendar() { window_part "$LIST" 113 113 458 26 "$RIG_DIR/calendar-$look-$line.png"; "${CONTRAST[@]}" mark "$RIG_DIR/calendar-$look-$line.png"; }
        rings_drawn() { local out; out=$(shot_calendar) && [[ "$(echo "$out" | cut -d' ' -f4)" -ge 20 ]] && echo "$out"; }
        read -r ratio ground red count < <(poll 30 rings_drawn || shot_calendar) || true
        keep "$RIG_DIR/calendar-$look-$line.png" "calendar-$look-$line"
        check "$look, line $line: the rings are drawn ($count red pixels)" test "${count:-0}" -ge 20
        check "$look, line $line: they stand out at 3:1 at least ($ratio, $red on $ground)" \
            awk -v r="${ratio:-0}" 'BEGIN { exit !(r >= 3.0) }'
    done
    [[ -z "${SHOT_DIR:-}" ]] || import -window root "$SHOT_DIR/looks-screen-list-$look.png"
    # The editor follows the user's colours as well.
    xdotool key alt+e
    EDITOR=$(titled 'Events - time and message') || EDITOR=""
    check "$look: the editor opens" test -n "$EDITOR"
    if [[ -n "$EDITOR" ]]; then
        [[ -z "${SHOT_DIR:-}" ]] || import -window root "$SHOT_DIR/looks-screen-editor-$look.png"
        window_part "$EDITOR" 110 18 10 18 "$RIG_DIR/time-$look.png"
        read -r ratio ground text < <("${CONTRAST[@]}" text "$RIG_DIR/time-$look.png") || true
        check "$look: the editor's time reads at 4.5:1 at least ($ratio, $text on $ground)" \
            awk -v r="${ratio:-0}" 'BEGIN { exit !(r >= 4.5) }'
        xdotool key Escape
        quietly poll 30 gone 'Events - time and message'
    fi
    xdotool key Escape
    quietly poll 30 gone 'Events list'
    kill "$CLOCK_PID"
    wait_exit "$CLOCK_PID" 50 || true
done

finish

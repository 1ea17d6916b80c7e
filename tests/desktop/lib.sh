# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the desktop tests: the rig plus small checks that print what failed.
# Each test script is run as: bash SCRIPT QUORVINET X11PROBE SOURCE_DIR
set -euo pipefail
QUORVINET=$1
export RIG_X11PROBE=$2
SOURCE_DIR=$3
source "$SOURCE_DIR/scripts/desktop-rig.sh"

source "$SOURCE_DIR/scripts/checks.sh"

conf_file() { echo "$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf"; }

# A picture of the screen, kept when SHOT_DIR names a directory to keep it in.
shot() {
    [[ -n "${SHOT_DIR:-}" ]] || return 0
    import -window root "$SHOT_DIR/$1.png" || true
}

# Processes of this build of the program on this test's display, whoever started them: the tests
# beside this one run the same program on displays of their own.
running_copies() {
    local program proc count=0
    program=$(readlink -f "$QUORVINET")
    for proc in /proc/[0-9]*; do
        [[ "$(readlink "$proc/exe" 2>/dev/null)" == "$program" ]] || continue
        grep -qzxF "DISPLAY=$DISPLAY" "$proc/environ" 2>/dev/null && count=$((count + 1))
    done
    echo "$count"
}

# Where file modes matter root would ignore them: the clock then runs as an ordinary user, nobody, with
# folders of its own under USER_ROOT. Sets USER_ROOT, USER_NAME, AS_USER (the command prefix that runs
# as that user), USER_ENV (its environment, for env) and USER_CONF; in_user runs a command as the user.
begin_ordinary_user() {
    USER_ROOT="$RIG_DIR/user"
    if ((EUID == 0)); then
        chmod 755 "$RIG_DIR"
        mkdir -p "$USER_ROOT"
        chown nobody:nogroup "$USER_ROOT"
        AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        USER_NAME=nobody
    else
        mkdir -p "$USER_ROOT"
        AS_USER=()
        USER_NAME=$(id -nu)
    fi
    in_user mkdir -p "$USER_ROOT/home" "$USER_ROOT/config/Quorvinet" "$USER_ROOT/runtime" "$USER_ROOT/cache" \
        "$USER_ROOT/state"
    in_user chmod 700 "$USER_ROOT/runtime"
    USER_ENV=(env HOME="$USER_ROOT/home" XDG_CONFIG_HOME="$USER_ROOT/config" XDG_RUNTIME_DIR="$USER_ROOT/runtime"
        XDG_CACHE_HOME="$USER_ROOT/cache" XDG_STATE_HOME="$USER_ROOT/state")
    USER_CONF="$USER_ROOT/config/Quorvinet/Quorvinet.conf"
}
in_user() { "${AS_USER[@]}" "$@"; }

# A session bus of the ordinary user's own (a bus lets in only its own user), for the clocks that user
# runs: its address is added to USER_ENV, and USER_BUS holds it as NAME=VALUE. After begin_ordinary_user.
start_user_session_bus() {
    local fifo="$RIG_DIR/userbusaddress"
    : >"$fifo"
    "${AS_USER[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$USER_ROOT/bus" \
        --print-address=3 3>"$fifo" 2>"$RIG_DIR/userdbus.log" &
    rig_track $!
    rig_wait_for 100 test -s "$fifo" || { rig_log "the user's dbus-daemon did not start"; return 1; }
    USER_BUS="DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$fifo")"
    USER_ENV+=("$USER_BUS" NO_AT_BRIDGE=1)
}

# Writes the settings file as a person would by hand: write_conf '[Options]' 'Left=1500' ...
write_conf() {
    mkdir -p "$XDG_CONFIG_HOME/Quorvinet"
    printf '%s\n' "$@" >"$(conf_file)"
}

# The value of KEY in GROUP of the settings file.
conf_value() {
    local group=$1 key=$2
    awk -F= -v g="[$group]" -v k="$key" '$0 == g {in_g = 1; next} /^\[/ {in_g = 0} in_g && $1 == k {print substr($0, length(k) + 2)}' "$(conf_file)"
}

# Starts the clock in the background; sets CLOCK_PID. Extra arguments go before the program (env, faketime).
start_clock() {
    "$@" "$QUORVINET" >"$RIG_DIR/clock.log" 2>&1 &
    CLOCK_PID=$!
    rig_track "$CLOCK_PID"
}

# How many times longer the waits for a state last: QUORVINET_TEST_PATIENCE, 1 when not set. The
# sanitizer run, several times slower beside the other tests, sets it; a state that comes at once is
# seen at once either way.
PATIENCE=${QUORVINET_TEST_PATIENCE:-1}

# Runs "$2..." every tenth of a second, at most $1 times PATIENCE, until it succeeds; prints what it
# printed.
poll() {
    local tries=$(($1 * PATIENCE)) out
    shift
    while ((tries-- > 0)); do
        out=$("$@") && { echo "$out"; return 0; }
        sleep 0.1
    done
    return 1
}

# The clock's own window: the one of WIDTH x HEIGHT ($1, $2; 300 x 261 when not given) among the
# program's windows.
find_clock_window() {
    local width=${1:-300} height=${2:-261} id
    for id in $(xdotool search --all --pid "$CLOCK_PID" --onlyvisible --name '.*' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q "Width: $width\$" &&
            xwininfo -id "$id" 2>/dev/null | grep -q "Height: $height\$" && { echo "$id"; return 0; }
    done
    return 1
}
clock_window() { poll 100 find_clock_window; }

# A viewable window of the clock titled exactly $1, and the same waited for up to ten seconds.
find_titled() {
    local id
    for id in $(xdotool search --all --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
    done
    return 1
}
titled() { poll 100 find_titled "$1"; }
gone() { ! find_titled "$1" >/dev/null; }
closes() { poll 30 gone "$1" >/dev/null; }

# The viewable windows of the clock titled exactly $1, one id a line.
titled_windows() {
    local id
    for id in $(xdotool search --all --pid "$CLOCK_PID" --name "^$1\$" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
    done
    return 0
}
# The clock's "Warning!" boxes on the screen, and the first of them.
warning_boxes() { titled_windows 'Warning!'; }
warning_box() { warning_boxes | head -n1 | grep .; }

# The window the window manager counts active, as 0x...
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*$'; }
# Window $1 has the input focus and the window manager counts it active.
focus_on() {
    local active
    active=$(active_window) || return 1
    test "$(xdotool getwindowfocus)" = "$(($1))" && test "$((active))" = "$(($1))"
}
wait_focus_on() { poll 30 focus_on "$1" >/dev/null; }
quietly() { "$@" >/dev/null; }

# Absolute position "X Y" of window $1.
window_position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }

wait_exit() {
    local pid=$1 tenths=$((${2:-50} * PATIENCE))
    while ((tenths-- > 0)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# --- The tray icon and the menus (they use WID, the clock window, and ICON, its tray icon).

# The clock's icon: a 22 x 22 window of the clock's process, reparented into a window of the tray host.
tray_icon() {
    local id parent class
    for id in $(xdotool search --all --pid "$CLOCK_PID" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 22' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Height: 22' || continue
        parent=$id
        while parent=$(xwininfo -tree -id "$parent" 2>/dev/null | awk '/Parent window id:/ {print $4}') &&
            [[ -n "$parent" && "$parent" != 0x0 ]]; do
            class=$(xprop -id "$parent" WM_CLASS 2>/dev/null || true)
            if [[ "$class" == *'"trayer"'* ]]; then
                echo "$id"
                return 0
            fi
        done
    done
    return 1
}

wait_tray_icon() { poll 100 tray_icon; }

# Windows of the clock embedded in the tray host, counted over the whole window tree.
embedded_clock_windows() {
    xwininfo -root -tree | grep -cE '"[Qq]uorvinet": \("quorvinet" "[Qq]uorvinet"\)  22x22' || true
}

# The open popup menu: a viewable override-redirect top-level of the clock (Qt 6.4 types its menus
# _NET_WM_WINDOW_TYPE_NORMAL, so the type cannot find it); the icon, itself override-redirect, is left out.
open_menu() {
    local id info
    for id in $(xdotool search --all --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        [[ "$id" == "$ICON" ]] && continue
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" || continue
        grep -q 'Override Redirect State: yes' <<<"$info" || continue
        grep -q 'Width: 22$' <<<"$info" && grep -q 'Height: 22$' <<<"$info" && continue
        echo "$id"
        return 0
    done
    return 1
}

wait_menu() { poll 30 open_menu; }

no_menu_opens() {
    sleep 0.5
    ! open_menu >/dev/null
}

window_size() { xwininfo -id "$1" | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}'; }

# Clicks item $2 (0, 1, 2 from the top) of the open menu $1 with the left button. The three items share
# the menu's height.
click_item() {
    local menu=$1 item=$2 width height
    read -r width height <<<"$(window_size "$menu")"
    xdotool mousemove --window "$menu" $((width / 3)) $((height * (2 * item + 1) / 6)) click 1
    sleep 0.4
}

# Pixels of item $2 of menu $1 darker than mid-grey: none when the item is greyed.
dark_pixels_of_item() {
    local menu=$1 item=$2 width height shot="$RIG_DIR/menu.png"
    read -r width height <<<"$(window_size "$menu")"
    import -window "$menu" "$shot"
    convert "$shot" -crop "$((width - 4))x$((height / 3 - 2))+2+$((height * item / 3 + 1))" +repage \
        -colorspace Gray -threshold 40% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

face_menu() {
    xdotool mousemove --window "$WID" 60 60 click 3
    wait_menu
}

tray_menu() {
    xdotool mousemove --window "$ICON" 11 11 click 3
    wait_menu
}

map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $NF}'; }

map_state_is() { [[ "$(map_state "$1")" == "$2" ]]; }
wait_map_state() { poll 30 map_state_is "$1" "$2" >/dev/null; }

position_is() { [[ "$(window_position "$1")" == "$2" ]]; }
wait_position() { poll 30 position_is "$1" "$2" >/dev/null; }

# Drags the clock window WID by ($1, $2) with the left button held on its face, and prints the place
# "X Y" it came to rest at once it has moved. The clock hands the press to the window manager, which
# moves the window from where the pointer is when the press reaches it; on a loaded machine that can be
# after the first motion, so the place may fall short of the whole distance: moved_toward checks it.
drag_clock() {
    local dx=$1 dy=$2 start place previous=""
    start=$(window_position "$WID")
    xdotool mousemove --window "$WID" 60 60 mousedown 1
    sleep 0.3
    xdotool mousemove_relative --sync $((dx / 2)) $((dy / 2))
    xdotool mousemove_relative --sync $((dx - dx / 2)) $((dy - dy / 2))
    xdotool mouseup 1
    for _ in $(seq 50); do
        sleep 0.2
        place=$(window_position "$WID")
        [[ "$place" != "$start" && "$place" == "$previous" ]] && { echo "$place"; return 0; }
        previous=$place
    done
    return 1
}

# True when each of $1's steps lies on $2's side of zero and no farther than $2 (zero when $2 is).
step_within() {
    if (($2 > 0)); then (($1 > 0 && $1 <= $2)); elif (($2 < 0)); then (($1 < 0 && $1 >= $2)); else (($1 == 0)); fi
}

# True when place $2 ("X Y") lies from place $1 in the direction of ($3, $4), and no farther.
moved_toward() {
    local x0 y0 x1 y1
    read -r x0 y0 <<<"$1"
    read -r x1 y1 <<<"$2"
    step_within $((x1 - x0)) "$3" && step_within $((y1 - y0)) "$4"
}

# True when the settings file holds Left $1 and Top $2 (twips).
stored_place_is() { [[ "$(conf_value Options Left) $(conf_value Options Top)" == "$1 $2" ]]; }
wait_stored_place() { poll 50 stored_place_is "$1" "$2" >/dev/null; }

# --- The face and its digits in a screenshot.

# Left edges of the six digit boxes in the window, their widths, and the row's top.
DIGIT_BOX_LEFTS=(65 89 123 148 184 209)
DIGIT_BOX_WIDTHS=(24 25 25 25 25 25)
DIGIT_ROW_TOP=213
DIGIT_HEIGHT=28

# The digit pictures cut to each box width, as the pixels x11probe prints ("rrggbb" each, row by row),
# for read_digits; with SCALE ($1, 1 when not given) above 1, those drawn for that many times the
# layout's density, cut to the boxes in device pixels.
declare -A DIGIT_PIXELS
prepare_digit_pictures() {
    local scale=${1:-1} d w art
    for d in 0 1 2 3 4 5 6 7 8 9; do
        art=$SOURCE_DIR/resources/digit$d.png
        ((scale > 1)) && art=$SOURCE_DIR/resources/digit$d@${scale}x.png
        for w in 24 25; do
            DIGIT_PIXELS[$d.$w]=$(convert "$art" -crop "$((w * scale))x$((DIGIT_HEIGHT * scale))+0+0" +repage \
                -depth 8 rgb:- | od -An -v -tx1 | tr -d ' \n')
        done
    done
}

# Reads the time shown by the clock whose window is at $1, $2 (device pixels) on the screen of DISPLAY,
# drawn at SCALE ($3, 1 when not given) times the layout's density: "hh:mm:ss", with '?' for a box that
# shows no digit picture of prepare_digit_pictures exactly. The six boxes are read in one look.
read_digits() {
    local x=$1 y=$2 scale=${3:-1} text="" i d found areas=() boxes
    for i in 0 1 2 3 4 5; do
        areas+=("$((x + DIGIT_BOX_LEFTS[i] * scale)),$((y + DIGIT_ROW_TOP * scale)),$((DIGIT_BOX_WIDTHS[i] * scale))x$((DIGIT_HEIGHT * scale))")
    done
    mapfile -t boxes < <("$RIG_X11PROBE" pixels root "${areas[@]}")
    for i in 0 1 2 3 4 5; do
        found='?'
        for d in 0 1 2 3 4 5 6 7 8 9; do
            if [[ -n "${boxes[i]:-}" && "${boxes[i]}" == "${DIGIT_PIXELS[$d.${DIGIT_BOX_WIDTHS[i]}]}" ]]; then
                found=$d
                break
            fi
        done
        text+=$found
        ((i == 1 || i == 3)) && text+=:
    done
    echo "$text"
}

# The clock as a compositor shows it over a desktop of colour $2, written to $1: the face where the mask
# is black, nothing where it is white, and on the edge as much of the face as the mask's grey leaves.
expected_composited_clock() {
    convert -size 300x261 "xc:$2" \
        \( "$SOURCE_DIR/resources/face.png" \( "$SOURCE_DIR/resources/mask.png" -colorspace Gray -negate \) \
        -alpha off -compose CopyOpacity -composite \) -compose Over -composite "$1"
}

# Pixels of the 300 x 261 picture $1 that differ by more than 2 % from picture $2; the digit row, which
# the clock draws itself, is left out.
differing_pixels() {
    local image
    for image in "$1" "$2"; do
        convert "$image" -fill magenta -draw 'rectangle 43,213 259,242' "$image"
    done
    compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true
}

# Paints magenta into the 300 x 261 picture $1 where the mask is grey: the outline's edge, whose pixels
# are partly the face and partly what lies behind.
without_edge() {
    convert "$1" "$SOURCE_DIR/resources/mask.png" \
        -fx '(v.r > 0 && v.r < 1) ? channel(1, 0, 1, 1, 1) : u' "$1"
}

# The colour "#rrggbb" of pixel $2, $3 of picture $1.
pixel_colour() {
    convert "$1" -format "#%[hex:p{$2,$3}]" info: | cut -c1-7 | tr 'A-F' 'a-f'
}

# Presses key $2 on box $1 until the box has gone. A box that comes unasked takes no key in its first
# moments (they are taken for typing meant for the window the user was in): the key is pressed again
# while the box is still shown. Fails when the box never goes.
press_on_box() {
    local tries=$((30 * PATIENCE))
    while ((tries-- > 0)); do
        map_state_is "$1" IsViewable 2>/dev/null || return 0
        timeout 5 xdotool windowactivate --sync "$1" key "$2" 2>/dev/null
        poll 5 sh -c "! xwininfo -id $1 2>/dev/null | grep -q IsViewable" >/dev/null && return 0
    done
    return 1
}

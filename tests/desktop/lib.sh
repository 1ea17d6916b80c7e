# Shared by the desktop tests: the rig plus small checks that print what failed.
# Each test script is run as: bash SCRIPT QUORVINET X11PROBE SOURCE_DIR
set -euo pipefail
QUORVINET=$1
export RIG_X11PROBE=$2
SOURCE_DIR=$3
source "$SOURCE_DIR/scripts/desktop-rig.sh"

source "$SOURCE_DIR/scripts/checks.sh"

conf_file() { echo "$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf"; }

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

# Runs "$2..." every tenth of a second, at most $1 times, until it succeeds; prints what it printed.
poll() {
    local tries=$1 out
    shift
    while ((tries-- > 0)); do
        out=$("$@") && { echo "$out"; return 0; }
        sleep 0.1
    done
    return 1
}

# The clock's own window: the 300 x 261 one among the program's windows.
find_clock_window() {
    local id
    for id in $(xdotool search --all --pid "$CLOCK_PID" --onlyvisible --name '.*' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 300' &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Height: 261' && { echo "$id"; return 0; }
    done
    return 1
}
clock_window() { poll 100 find_clock_window; }

# Absolute position "X Y" of window $1.
window_position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }

wait_exit() {
    local pid=$1 tenths=${2:-50}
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
    xwininfo -root -tree | grep -c '"quorvinet": ("quorvinet" "quorvinet")  22x22' || true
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

wait_map_state() {
    for _ in $(seq 30); do
        [[ "$(map_state "$1")" == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}

wait_position() {
    for _ in $(seq 30); do
        [[ "$(window_position "$1")" == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}

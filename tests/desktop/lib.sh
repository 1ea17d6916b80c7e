# Shared by the desktop tests: the rig plus small checks that print what failed.
# Each test script is run as: bash SCRIPT QUORVINET X11PROBE SOURCE_DIR
set -euo pipefail
QUORVINET=$1
export RIG_X11PROBE=$2
SOURCE_DIR=$3
source "$SOURCE_DIR/scripts/desktop-rig.sh"

FAILURES=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok   - $what"
    else
        echo "FAIL - $what"
        FAILURES=$((FAILURES + 1))
    fi
}

finish() {
    if ((FAILURES > 0)); then
        echo "$FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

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

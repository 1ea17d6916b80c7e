# A private desktop for the clock: sourced by the desktop tests and by run.sh.
# It starts an X server (with the SHAPE extension), a window manager, optionally a tray host and a
# PulseAudio server with a null sink, remembers the PID of each, and stops exactly those.
#
#   source scripts/desktop-rig.sh
#   rig_begin              # temporary HOME and XDG dirs, traps to clean up
#   rig_start_x            # exports DISPLAY
#   rig_start_wm
#   rig_start_tray         # optional
#   rig_start_pulse        # optional; exports PULSE_SERVER
#   ...                    # rig_end runs on exit

RIG_PIDS=()
RIG_DIR=""

rig_log() { echo "[rig] $*" >&2; }

rig_begin() {
    RIG_DIR=$(mktemp -d /tmp/quorvinet-rig.XXXXXX)
    export HOME="$RIG_DIR/home"
    export XDG_CONFIG_HOME="$RIG_DIR/config"
    export XDG_DATA_HOME="$RIG_DIR/data"
    export XDG_CACHE_HOME="$RIG_DIR/cache"
    export XDG_RUNTIME_DIR="$RIG_DIR/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
    export QT_QPA_PLATFORM=xcb
    trap rig_end EXIT
}

# Remembers a process of ours so that rig_end stops it.
rig_track() { RIG_PIDS+=("$1"); }

# Waits up to $1 tenths of a second for the command "$2..." to succeed.
rig_wait_for() {
    local tries=$1
    shift
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

rig_start_x() {
    local geometry=${1:-1024x768x24}
    local fifo="$RIG_DIR/displayfd"
    : >"$fifo"
    # -noreset: otherwise the server starts over each time its last client leaves, and the next one to
    # connect in that moment fails.
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset +extension SHAPE 3>"$fifo" 2>"$RIG_DIR/xvfb.log" &
    rig_track $!
    rig_wait_for 100 test -s "$fifo" || { rig_log "Xvfb did not start"; return 1; }
    export DISPLAY=":$(head -n1 "$fifo")"
    rig_wait_for 50 xdpyinfo || { rig_log "X server $DISPLAY does not answer"; return 1; }
}

rig_start_wm() {
    openbox --sm-disable >"$RIG_DIR/openbox.log" 2>&1 &
    rig_track $!
    rig_wait_for 100 wmctrl -m || { rig_log "openbox did not start: $(cat "$RIG_DIR/openbox.log")"; return 1; }
}

# A notification area: the tray host owns the _NET_SYSTEM_TRAY_S0 selection once it is ready.
rig_start_tray() {
    trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
        >"$RIG_DIR/trayer.log" 2>&1 &
    rig_track $!
    rig_wait_for 100 rig_tray_ready || { rig_log "trayer did not start"; return 1; }
}

rig_tray_ready() { "${RIG_X11PROBE:?set RIG_X11PROBE to the x11probe program}" selection-owner _NET_SYSTEM_TRAY_S0; }

# PulseAudio with a null sink "testsink", for tests about sound; its monitor records what is played.
rig_start_pulse() {
    local socket="$RIG_DIR/pulse.sock"
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
        -L "module-null-sink sink_name=testsink" \
        -L "module-always-sink" >"$RIG_DIR/pulse.log" 2>&1 &
    rig_track $!
    export PULSE_SERVER="unix:$socket"
    rig_wait_for 100 pactl info || { rig_log "pulseaudio did not start"; return 1; }
    pactl set-default-sink testsink >/dev/null
}

rig_end() {
    local pid
    for ((i = ${#RIG_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${RIG_PIDS[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${RIG_PIDS[@]}"; do
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    RIG_PIDS=()
    [[ -n "$RIG_DIR" && -d "$RIG_DIR" ]] && rm -rf "$RIG_DIR"
    RIG_DIR=""
}

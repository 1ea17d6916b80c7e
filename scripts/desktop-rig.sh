# SPDX-License-Identifier: GPL-3.0-or-later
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
#   rig_start_session_bus  # optional; exports DBUS_SESSION_BUS_ADDRESS
#   rig_start_atspi        # optional, after the bus: the accessibility bus, as with a screen reader
#   rig_start_xfce_panel   # optional, after the bus: a StatusNotifierItem (and XEmbed) tray host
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
    unset WAYLAND_DISPLAY SESSION_MANAGER PULSE_SERVER
    # No session bus unless a test starts one: without an address, a client finding none would have
    # dbus-launch start a bus of its own on our X server, and that bus would outlive the test.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$RIG_DIR/no-session-bus"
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

# A private D-Bus session bus. Services it starts on demand (xfconfd for the panel) end with it.
rig_start_session_bus() {
    local fifo="$RIG_DIR/busaddress"
    : >"$fifo"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$RIG_DIR/bus" --print-address=3 \
        3>"$fifo" 2>"$RIG_DIR/dbus.log" &
    rig_track $!
    rig_wait_for 100 test -s "$fifo" || { rig_log "dbus-daemon did not start"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$fifo")
    # No accessibility bus: it would be one more service for the bus to start and for us to end.
    export NO_AT_BRIDGE=1
}

# The accessibility bus, as on a desktop where a screen reader runs: at-spi-bus-launcher on the session
# bus (start that first) with its own bus daemon and the registry, and the bridge to it turned on for
# programs started afterwards. Ending the launcher ends its bus daemon, and the registry with that bus.
rig_start_atspi() {
    unset NO_AT_BRIDGE
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 --screen-reader=1 \
        >"$RIG_DIR/at-spi-bus-launcher.log" 2>&1 &
    rig_track $!
    rig_wait_for 100 rig_bus_name_owned org.a11y.Bus ||
        { rig_log "at-spi-bus-launcher did not start: $(cat "$RIG_DIR/at-spi-bus-launcher.log")"; return 1; }
}

rig_bus_name_owned() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# xfce4-panel with one panel holding only its notification-area plugin, which hosts StatusNotifierItems
# over the session bus and XEmbed icons alike. Ready once its StatusNotifierWatcher has a host.
rig_start_xfce_panel() {
    local channels="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    mkdir -p "$channels"
    cat >"$channels/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
    xfce4-panel --disable-wm-check >"$RIG_DIR/xfce4-panel.log" 2>&1 &
    rig_track $!
    rig_wait_for 150 rig_sni_host_ready || { rig_log "xfce4-panel did not start: $(cat "$RIG_DIR/xfce4-panel.log")"; return 1; }
}

rig_sni_host_ready() {
    rig_bus_name_owned org.kde.StatusNotifierWatcher &&
        gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
            -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
            2>/dev/null | grep -q true
}

# Stops what was started, last first, each before the next: a tray host ended together with its bus
# would have its plugins look for another bus and start one of their own.
rig_end() {
    local pid
    for ((i = ${#RIG_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${RIG_PIDS[i]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    RIG_PIDS=()
    [[ -n "$RIG_DIR" && -d "$RIG_DIR" ]] && rm -rf "$RIG_DIR"
    RIG_DIR=""
}

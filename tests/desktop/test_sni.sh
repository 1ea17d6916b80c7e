#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray menu on a StatusNotifierItem host (xfce4-panel's notification area on a private session
# bus): the clock exports its menu over D-Bus, the host can read "Show", "Sheduler" and "Exit" from it,
# "Show" is greyed while the clock is shown, and choosing it brings a hidden clock back.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm
rig_start_session_bus
rig_start_xfce_panel

bus_call() { gdbus call --session "$@" 2>/dev/null; }

# "SERVICE PATH" of the clock's item among those the host's watcher knows.
clock_item() {
    local item service pid
    for item in $(bus_call -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
        grep -o "'[^']*'" | tr -d "'"); do
        service=${item%%/*}
        pid=$(bus_call -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "$service" | sed 's/.*uint32 \([0-9]*\).*/\1/')
        [[ "$pid" == "$CLOCK_PID" ]] && { echo "$service /${item#*/}"; return 0; }
    done
    return 1
}

# The items of the exported menu, one a line: "ID LABEL ENABLED".
menu_items() {
    bus_call -d "$SERVICE" -o "$MENU_PATH" -m com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' |
        grep -o "<([0-9]*, {[^}]*}" | while read -r line; do
            local id label enabled=true
            id=$(grep -o '^<([0-9]*' <<<"$line" | tr -d '<(')
            label=$(grep -o "'label': <'[^']*'>" <<<"$line" | sed "s/'label': <'//; s/'>//")
            grep -q "'enabled': <false>" <<<"$line" && enabled=false
            echo "$id $label $enabled"
        done
}
item_id() { menu_items | awk -v l="$1" '$2 == l {print $1}'; }
item_enabled() { menu_items | awk -v l="$1" '$2 == l {print $3}'; }
wait_item_enabled() { poll 30 bash -c "[[ \"\$1\" == \"\$2\" ]]" _ "$(item_enabled "$1")" "$2" >/dev/null ||
    [[ "$(item_enabled "$1")" == "$2" ]]; }
click_exported() {
    bus_call -d "$SERVICE" -o "$MENU_PATH" -m com.canonical.dbusmenu.Event -- "$(item_id "$1")" clicked '<0>' 0 >/dev/null
}

start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ITEM=$(poll 100 clock_item) || { echo "FAIL - the clock's icon did not reach the StatusNotifierItem host"; exit 1; }
read -r SERVICE ITEM_PATH <<<"$ITEM"
MENU_PATH=$(bus_call -d "$SERVICE" -o "$ITEM_PATH" -m org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem Menu | grep -o "'/[^']*'" | tr -d "'")
check "the icon exports a menu (Menu is '$MENU_PATH')" test -n "$MENU_PATH" -a "$MENU_PATH" != /NO_DBUSMENU
check "the exported menu holds Show, Sheduler, Exit" \
    test "$(menu_items | awk '{print $2}' | paste -sd,)" = "Show,Sheduler,Exit"
check "\"Show\" is greyed while the clock is shown" test "$(item_enabled Show)" = false

if [[ -n "${QUORVINET_SHOTS:-}" ]]; then
    # The host's own rendering of the menu, from a right click on the icon in the panel.
    xdotool mousemove 11 754 click 3
    sleep 1
    import -window root "$QUORVINET_SHOTS/sni-menu.png"
    xdotool key Escape
    sleep 0.3
fi

# "Hide" is offered, since the way back is there; it hides the clock and makes "Show" available.
ICON=none
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
hide_dark=$(dark_pixels_of_item "$MENU" 0)
check "on this host \"Hide\" is available ($hide_dark dark pixels)" test "$hide_dark" -gt 20
click_item "$MENU" 0
check "\"Hide\" hides the clock" wait_map_state "$WID" IsUnMapped
check "\"Show\" in the exported menu is available while hidden" wait_item_enabled Show true

click_exported Show
check "\"Show\" chosen through the host brings the clock back" wait_map_state "$WID" IsViewable
check "and greys \"Show\" again" wait_item_enabled Show false

click_exported Exit
check "\"Exit\" chosen through the host ends the clock" wait_exit "$CLOCK_PID" 50
status=0
wait "$CLOCK_PID" || status=$?
check "it ends with status 0" test "$status" -eq 0

finish

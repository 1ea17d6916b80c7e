#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock on one real window manager ($4: openbox, xfwm4, icewm, mutter or kwin; X11 mode), each
# case judged from the X server's side: on every workspace from its first map, through Show Desktop in
# both OnTop modes, above or under an active maximised window, out of the taskbar, pager and Alt+Tab,
# minimised and brought back by the tray's "Show", a second start and D-Bus Activate, and still in view
# when the window manager starts after the clock or replaces another, and the workspaces change in number.
source "$(dirname "$0")/lib.sh"
WM=$4

rig_begin
rig_start_x
rig_start_session_bus
xsetroot -solid '#2e5d8c'

# Starts the window manager; with --replace over the one running, which then ends. WM_PID is the new one.
# It is up once it owns the ICCCM selection WM_S0 (mutter --replace has the one it replaces delete the
# EWMH check window as it goes, so wmctrl cannot tell) and the one it replaced has gone.
start_wm() {
    local log="$RIG_DIR/$WM.$RANDOM.log" command previous=${WM_PID:-} before
    before=$("$RIG_X11PROBE" selection-owner WM_S0 2>/dev/null || true)
    case $WM in
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(xfwm4 --sm-client-disable --compositor=off) ;;
    icewm) command=(icewm) ;;
    mutter) command=(mutter --x11 --sm-disable) ;;
    kwin) command=(kwin_x11) ;;
    esac
    "${command[@]}" "$@" >"$log" 2>&1 &
    WM_PID=$!
    rig_track "$WM_PID"
    wm_owns() { local owner; owner=$("$RIG_X11PROBE" selection-owner WM_S0) && [[ "$owner" != "$before" ]] && xprop -root _NET_SUPPORTED >/dev/null; }
    poll 300 wm_owns >/dev/null || { echo "FAIL - $WM did not start: $(head -c 2000 "$log")"; exit 1; }
    if [[ -n "$previous" ]]; then
        wait_exit "$previous" 300 || { echo "FAIL - $WM --replace did not end the $WM running"; exit 1; }
    fi
}

# The clock's icon in the notification area: trayer's, or icewm's (in its "YXTrayEmbedder").
find_icon() {
    local id
    tray_icon && return 0
    for id in $(xdotool search --all --pid "$CLOCK_PID" 2>/dev/null); do
        xwininfo -tree -id "$id" 2>/dev/null | grep -q '^  Parent window id: .*"YXTrayEmbedder"' && { echo "$id"; return 0; }
    done
    return 1
}

# --- 5. A window manager that starts after the clock.
write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=1'
PLACE="100 200"
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
start_wm
# icewm's taskbar has a notification area of its own; trayer serves the others.
[[ "$WM" == icewm ]] || rig_start_tray
ICON=$(poll 100 find_icon) || ICON=""
check "$WM: the clock has its icon in the notification area" test -n "$ICON"
shotn=0
look() { shotn=$((shotn + 1)); shot "wm-$WM-$(printf %02d $shotn)-$1"; }

wm_state() { xprop -id "$WID" WM_STATE 2>/dev/null | awk '/window state:/ {print $NF}'; }
# In view where it belongs: mapped, WM_STATE Normal, at its place.
in_view() { map_state_is "$WID" IsViewable && [[ "$(wm_state)" == Normal ]] && position_is "$WID" "$PLACE"; }
wait_in_view() { poll 50 in_view >/dev/null; }
# On every workspace, as the window manager says: _NET_WM_DESKTOP all, or sticky.
on_every_workspace() {
    xprop -id "$WID" _NET_WM_DESKTOP | grep -q '= 4294967295$' || net_wm_state "$WID" | grep -q _NET_WM_STATE_STICKY
}
is_dock() { xprop -id "$WID" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK; }
is_normal() { xprop -id "$WID" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL; }
# Out of taskbars and pagers: a dock, or a window with both skip states.
out_of_taskbar() {
    local id=$1
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK ||
        { net_wm_state "$id" | grep -q SKIP_TASKBAR && net_wm_state "$id" | grep -q SKIP_PAGER; }
}
# The first window the property names (xfwm4 adds a second, 0x0).
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'; }
is_active() { local a; a=$(active_window); [[ "$a" == 0x* ]] && (($a == $1)); }
clock_active() { is_active "$WID"; }
# Index of window $1 in the window manager's stacking order, bottom first; none when not listed.
stacking_index() {
    local id index=0
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
        ((id == $1)) && { echo "$index"; return 0; }
        index=$((index + 1))
    done
    return 1
}
clock_above_other() { local c o; c=$(stacking_index "$WID") && o=$(stacking_index "$OTHER") && ((c > o)); }
other_above_clock() { local c o; c=$(stacking_index "$WID") && o=$(stacking_index "$OTHER") && ((o > c)); }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
on_desktop() { [[ "$(current_desktop)" == "$1" ]]; }
switch_to() { wmctrl -s "$1"; poll 30 on_desktop "$1" >/dev/null; }
desktops_are() { xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= $1\$"; }
# Four workspaces, as most of these window managers begin with (kwin begins with one).
wmctrl -n 4
check "$WM: four workspaces" quietly poll 50 desktops_are 4
second_start() { SECOND_STATUS=0; timeout 20 "$QUORVINET" "$@" >"$RIG_DIR/second.log" 2>&1 || SECOND_STATUS=$?; }

# --- 1. On every workspace from its first map: a dock where the window manager hides all else for
# Show Desktop, a normal window elsewhere (the clock maps itself again as one once it is started).
case $WM in
openbox | icewm | mutter) check "$WM: the clock is a dock" quietly poll 100 is_dock ;;
*) check "$WM: the clock is a normal window" is_normal ;;
esac
check "$WM: the first map puts the clock on every workspace" on_every_workspace
check "$WM: shown at its place, WM_STATE Normal" wait_in_view
check "$WM: out of the taskbar and the pager" out_of_taskbar "$WID"
look first-map
check "$WM: workspace 2 is shown" switch_to 1
check "$WM: on workspace 2 the clock is in view at the same place" wait_in_view
look workspace-2

# --- 4. OnTop=1: above an active maximised window, and out of Alt+Tab.
# (Not xlogo: its icon pixmap makes xfwm4 4.18 --replace fail with an X error.)
xmessage -geometry 300x200+400+100 "another program" >/dev/null 2>&1 &
rig_track $!
OTHER=$(poll 100 xdotool search --pid $! --onlyvisible --name xmessage | head -n1) || OTHER=""
wmctrl -i -r "$OTHER" -b add,maximized_vert,maximized_horz
xdotool windowactivate "$OTHER" 2>/dev/null || true
check "$WM: the maximised window is active" quietly poll 50 is_active "$OTHER"
check "$WM: OnTop=1 keeps the clock above the active maximised window" quietly poll 30 clock_above_other
check "$WM: ... and in view" in_view
look ontop-above-maximised
xdotool key --delay 100 alt+Tab
sleep 1
clock_not_active() { ! clock_active; }
check "$WM: Alt+Tab does not reach the clock" clock_not_active

# --- 2. Show Desktop with OnTop=1.
wmctrl -k on
check "$WM: Show Desktop is on" quietly poll 30 bash -c 'xprop -root _NET_SHOWING_DESKTOP | grep -q "= 1"'
check "$WM: OnTop=1, the clock stays in view at its place through Show Desktop" wait_in_view
# Hidden as the window manager says: unmapped (openbox, icewm, xfwm4), or iconic where a compositing
# manager keeps it mapped (mutter).
other_hidden() {
    ! xwininfo -id "$OTHER" | grep -q IsViewable || xprop -id "$OTHER" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}
# kwin without Plasma's desktop window hides nothing: it raises that window over the others instead.
[[ "$WM" == kwin ]] || check "$WM: ... while the maximised window is hidden" quietly poll 30 other_hidden
look showdesktop-ontop
wmctrl -k off
check "$WM: after Show Desktop the clock is in view at its place" wait_in_view
# The click on the face gives it the keyboard.
xdotool mousemove --window "$WID" 60 60 click 1
check "$WM: a click on the face gives the clock the focus" quietly poll 30 clock_active

# --- 4. OnTop=0 through the panel, as a user unticks it: then under the active maximised window.
xdotool mousemove --window "$WID" 180 160 click 1 # the hot spot lowers the panel
sleep 1
xdotool mousemove --window "$WID" 105 147 click 1 # "OnTop"
xdotool mousemove --window "$WID" 110 168 click 1 # "Rec in Reg"
ontop_stored_as() { [[ "$(conf_value Options OnTop)" == "$1" ]]; }
check "$WM: \"Rec in Reg\" stores OnTop=0" quietly poll 30 ontop_stored_as 0
xdotool mousemove --window "$WID" 110 190 click 1 # "Hide it!"
xdotool windowactivate "$OTHER" 2>/dev/null || true
check "$WM: OnTop=0 leaves the clock under the active maximised window" quietly poll 30 other_above_clock
look ontop0-under-maximised
wmctrl -k on
check "$WM: OnTop=0, the clock stays in view through Show Desktop" wait_in_view
look showdesktop-ontop0
wmctrl -k off
check "$WM: after Show Desktop (OnTop=0) in view at its place" wait_in_view

# --- 1. From another workspace: a second start brings it forward, the list opens there.
check "$WM: workspace 3 is shown" switch_to 2
second_start
check "$WM: from workspace 3 a second start ends with status 0" test "$SECOND_STATUS" -eq 0
check "$WM: ... and gives the clock the focus, in view" quietly poll 30 clock_active
check "$WM: ... at its place, on workspace 3 still" on_desktop 2
second_start --scheduler
LIST=$(poll 50 find_titled 'Events list') || LIST=""
check "$WM: \"Sheduler\" from workspace 3 opens the list there" \
    bash -c "xprop -id '$LIST' _NET_WM_DESKTOP | grep -qE '= (2|4294967295)$'"
check "$WM: the list is out of the taskbar and pager" out_of_taskbar "$LIST"
look list-on-workspace-3
[[ -n "$LIST" ]] && xdotool windowactivate --sync "$LIST" key Escape
poll 30 bash -c "! xwininfo -id $LIST 2>/dev/null | grep -q IsViewable" >/dev/null || true

back_with_focus() { wait_in_view && poll 30 clock_active >/dev/null; }

# --- 2. The face menu's Hide and the tray's Show.
MENU=$(face_menu) || MENU=""
click_item "$MENU" 0 # "Hide"
check "$WM: Hide takes the clock off the screen" wait_map_state "$WID" IsUnMapped
MENU=$(tray_menu) || MENU=""
click_item "$MENU" 0 # "Show"
check "$WM: the tray's Show brings it back at its place" wait_in_view
check "$WM: ... on every workspace" on_every_workspace
check "$WM: ... with the focus" quietly poll 30 clock_active

# --- 3. Minimised: hidden, offered by the tray's Show, and brought back.
minimise() { xdotool windowminimize "$WID"; }
iconic() { [[ "$(wm_state)" == Iconic ]]; }
if is_dock; then
    minimise
    sleep 1
    check "$WM: a dock is not minimised: the clock stays in view" in_view
else
    minimise
    check "$WM: minimised, WM_STATE Iconic" quietly poll 30 iconic
    look minimised
    MENU=$(tray_menu) || MENU=""
    check "$WM: the tray's Show is offered" test "$(dark_pixels_of_item "$MENU" 0)" -gt 0
    click_item "$MENU" 0
    check "$WM: Show brings it back in view" wait_in_view
    check "$WM: ... with the focus" quietly poll 30 clock_active
    minimise
    poll 30 iconic >/dev/null
    second_start
    check "$WM: minimised, a second start brings it back in view with the focus" back_with_focus
    minimise
    poll 30 iconic >/dev/null
    # Through the standard interface where the program offers it, its own otherwise.
    BUS=(--session --dest io.github.quorvinet.Quorvinet --object-path /io/github/quorvinet/Quorvinet)
    if gdbus introspect "${BUS[@]}" 2>/dev/null | grep -q 'interface org.freedesktop.Application'; then
        gdbus call "${BUS[@]}" --method org.freedesktop.Application.Activate '{}' >/dev/null
    else
        gdbus call "${BUS[@]}" --method io.github.quorvinet.Quorvinet.Activate >/dev/null
    fi
    check "$WM: minimised, D-Bus Activate brings it back with the focus" back_with_focus
fi
look back

# --- 5. The window manager replaced; the workspaces renumbered.
start_wm --replace
check "$WM: replaced, the clock is in view at its place" wait_in_view
check "$WM: ... on every workspace" on_every_workspace
check "$WM: ... out of the taskbar" out_of_taskbar "$WID"
# A manager that has just taken over may not act on the first activation yet: ask until it has.
activate_other_over_clock() {
    xdotool windowactivate "$OTHER" 2>/dev/null || true
    other_above_clock
}
check "$WM: ... and OnTop=0 still under the active window" quietly poll 50 activate_other_over_clock
look replaced
wmctrl -n 2
check "$WM: two workspaces" quietly poll 50 desktops_are 2
wmctrl -n 6
check "$WM: then six" quietly poll 50 desktops_are 6
check "$WM: the sixth is shown" switch_to 5
check "$WM: with 2, then 6 workspaces, the clock is in view on the sixth" wait_in_view
look six-workspaces
check "$WM: the clock still runs" kill -0 "$CLOCK_PID"
finish

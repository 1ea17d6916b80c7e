#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The modal events list minimised on openbox, which draws a minimise button on it whatever its hints
# ask and takes the clock, its owner, along when it is pressed: with no taskbar nothing would bring
# them back. Both come back at once, by the window manager's own request and by its button.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

write_conf '[Options]' 'Left=1500' 'Top=3000' 'OnTop=0' '[Alarms]' '0=07:30Y010 Wake up'
start_clock
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
ICON="" # no tray host here: the face menu is the way to the list

list_window() { xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name '^Events list$' 2>/dev/null | head -n1 | grep .; }
MENU=$(face_menu) || { echo "FAIL - the face menu did not open"; exit 1; }
click_item "$MENU" 1 # "Sheduler"
LIST=$(poll 50 list_window) || { echo "FAIL - \"Sheduler\" opened no events list"; exit 1; }

# The list's hints ask for no minimise button (MWM_FUNC_MINIMIZE 0x8 and MWM_DECOR_MINIMIZE 0x20 are
# not set), yet openbox allows the action.
mwm_hints() { xprop -id "$LIST" -notype _MOTIF_WM_HINTS | grep -o '0x[0-9a-f]*\|[0-9]\+' | tr '\n' ' '; }
read -r _ FUNCTIONS DECORATIONS _ <<<"$(mwm_hints)"
check "the list's hints ask for no minimise button ($(mwm_hints))" \
    test $((FUNCTIONS & 8)) -eq 0 -a $((DECORATIONS & 32)) -eq 0
check "openbox offers to minimise it all the same" \
    grep -q _NET_WM_ACTION_MINIMIZE <(xprop -id "$LIST" _NET_WM_ALLOWED_ACTIONS)

# The window manager's frame around window $1: its ancestor just below the root.
frame_of() {
    local id=$1 parent
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ {print $4}') && [[ "$parent" != "$ROOT" ]]; do
        id=$parent
    done
    echo "$id"
}
ROOT=$(xwininfo -root | awk '/Window id:/ {print $4}')

both_viewable() { [[ "$(map_state "$LIST")" == IsViewable && "$(map_state "$WID")" == IsViewable ]]; }
# Whether the list was hidden at all, and is back: its structure events, as xev reports them.
watch_list() {
    xev -id "$LIST" -event structure >"$RIG_DIR/xev.log" 2>&1 &
    XEV_PID=$!
    rig_track "$XEV_PID"
    sleep 0.3
}
stop_watch() { kill "$XEV_PID" 2>/dev/null || true; wait "$XEV_PID" 2>/dev/null || true; }
unmapped_then_mapped() { grep -q UnmapNotify "$RIG_DIR/xev.log" && grep -A100 UnmapNotify "$RIG_DIR/xev.log" | grep -q MapNotify; }
# Within two seconds, both windows are shown again, and stay so.
back_at_once() { poll 20 both_viewable >/dev/null && sleep 0.5 && both_viewable; }

# --- The window manager asked to minimise the list, as a taskbar or a key binding would.
watch_list
xdotool windowminimize "$LIST"
check "minimised, the list and the clock come back at once" back_at_once
stop_watch
check "the list had been hidden, and was shown again" unmapped_then_mapped
[[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/minimise-request.png"

# --- The minimise button openbox draws: the first of the three at the title bar's right end, before
# maximise and close, 16 pixels apart in the rig's theme, the close button's centre 11 from the edge.
FRAME=$(frame_of "$LIST")
read -r FX FY <<<"$(window_position "$FRAME")"
read -r FW _ <<<"$(window_size "$FRAME")"
read -r LX LY <<<"$(window_position "$LIST")"
TITLE_HEIGHT=$((LY - FY))
watch_list
xdotool mousemove $((FX + FW - 11 - 2 * 16)) $((FY + TITLE_HEIGHT / 2)) click 1
check "the minimise button's press brings the list and the clock back at once" back_at_once
stop_watch
check "the button did hide the list first" unmapped_then_mapped
[[ -n "${SHOT_DIR:-}" ]] && import -window root "$SHOT_DIR/minimise-button.png"

# --- Still the modal list: a key closes it and the clock goes on.
xdotool windowactivate --sync "$LIST" key Escape
check "a key still closes the list" poll 30 bash -c "! xdotool search --all --onlyvisible --pid $CLOCK_PID --name '^Events list\$' >/dev/null 2>&1"
check "the clock is still shown" test "$(map_state "$WID")" = IsViewable
check "the clock is still running" kill -0 "$CLOCK_PID"

finish

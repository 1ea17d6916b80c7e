#!/usr/bin/env bash
# The display answers the program's own check and then takes no more clients, as when a session ends
# while the program starts: the program says so in a line naming the display and ends with status 1,
# not with an abort, a core dump and a hint to reinstall.
#   bash test_displaylost.sh QUORVINET ONECLIENT SOURCE_DIR
set -uo pipefail
QUORVINET=$1
ONECLIENT=$2
SOURCE_DIR=$3

source "$SOURCE_DIR/scripts/desktop-rig.sh"
source "$SOURCE_DIR/scripts/checks.sh"
rig_begin
rig_start_x || exit 1
server=/tmp/.X11-unix/X${DISPLAY#:}

# A display number of our own whose socket lets only the first client through to the real server.
gone=300
while [[ -e /tmp/.X$gone-lock || -e /tmp/.X11-unix/X$gone ]]; do
    gone=$((gone + 1))
done
socket=/tmp/.X11-unix/X$gone
"$ONECLIENT" "$socket" "$server" >"$RIG_DIR/oneclient.out" 2>&1 &
rig_track $!
rig_wait_for 50 grep -q ready "$RIG_DIR/oneclient.out" || { echo "oneclient did not start"; exit 1; }
# Removed at the end even though the relay is stopped with a signal.
trap 'rm -f "$socket"; rig_end' EXIT

status=0
DISPLAY=:$gone timeout 20 "$QUORVINET" >"$RIG_DIR/out" 2>"$RIG_DIR/err" || status=$?
err=$(cat "$RIG_DIR/err")
check "ends with status 1, not an abort (got $status)" test "$status" -eq 1
check "its last line names the display it lost (said: $err)" \
    test "$(tail -n1 "$RIG_DIR/err")" = "quorvinet: lost the X display \":$gone\" while connecting to it"
check "no reinstall hint" test -z "$(grep -i reinstall "$RIG_DIR/err")"
check "no settings file was made" test ! -e "$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf"

# The same display, reached afresh, is the real one: the program starts on it.
DISPLAY=$DISPLAY "$QUORVINET" >/dev/null 2>&1 &
clock=$!
rig_track $clock
check "the real display still takes the program" rig_wait_for 100 xdotool search --pid "$clock"
finish

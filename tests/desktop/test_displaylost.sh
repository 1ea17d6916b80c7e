#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The display answers the program's own check and then takes no more clients, as when a session ends
# while the program starts: the program says so in a line naming the display and ends with status 1,
# not with an abort, a core dump and a hint to reinstall, nor killed by a broken pipe without a word.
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

# Display numbers of our own whose sockets let only the first client through to the real server.
sockets=()
trap 'rm -f "${sockets[@]}"; rig_end' EXIT

# lose_display HOW [ONECLIENT_OPTION]: the program's own check reaches the server, Qt's connection
# does not; HOW says in what way.
lose_display() {
    local how=$1
    shift
    local gone=300
    while [[ -e /tmp/.X$gone-lock || -e /tmp/.X11-unix/X$gone ]]; do
        gone=$((gone + 1))
    done
    local socket=/tmp/.X11-unix/X$gone out="$RIG_DIR/$gone"
    sockets+=("$socket")
    mkdir "$out"
    "$ONECLIENT" "$socket" "$server" "$@" >"$out/oneclient.out" 2>&1 &
    rig_track $!
    rig_wait_for 50 grep -q ready "$out/oneclient.out" || { echo "oneclient did not start"; exit 1; }

    echo "# the display $how"
    # The connection reads its authority file between connecting and writing; a pipe in its place
    # holds each connection there until we let it go, so Qt's writes come only once it was turned away.
    local authority="$out/authority" status=0
    mkfifo "$authority"
    DISPLAY=:$gone XAUTHORITY=$authority timeout 20 "$QUORVINET" >"$out/out" 2>"$out/err" &
    local program=$!
    timeout 10 sh -c ': >"$1"' sh "$authority"   # the program's own check: an empty authority file
    rig_wait_for 100 grep -q "turned away" "$out/oneclient.out" || echo "# Qt's connection never came"
    timeout 10 sh -c ': >"$1"' sh "$authority"
    wait "$program" || status=$?
    check "ends with status 1, neither killed nor an abort (got $status)" test "$status" -eq 1
    check "its last line names the display it lost (said: $(cat "$out/err"))" \
        test "$(tail -n1 "$out/err")" = "quorvinet: lost the X display \":$gone\" while connecting to it"
    check "no reinstall hint" test -z "$(grep -i reinstall "$out/err")"
    check "no settings file was made" test ! -e "$XDG_CONFIG_HOME/Quorvinet/Quorvinet.conf"
}

lose_display "closes the connection at once"
# A write to a socket nobody reads raises SIGPIPE, which ended the program without a word.
lose_display "keeps the connection but reads nothing from it" --deaf

# The same display, reached afresh, is the real one: the program starts on it.
DISPLAY=$DISPLAY "$QUORVINET" >/dev/null 2>&1 &
clock=$!
rig_track $clock
check "the real display still takes the program" rig_wait_for 100 xdotool search --pid "$clock"
finish

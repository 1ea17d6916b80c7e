#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Qt test program on a private X server of its own, for what only the X11 server offers (drawing
# from another connection, native window ids). No window manager: nothing here is about one.
#
#   on_x_server.sh SOURCE_DIR PROGRAM [ARGUMENTS...]
set -uo pipefail
source "$1/scripts/desktop-rig.sh"
shift
rig_begin
rig_start_x || exit 1
"$@"
status=$?
exit "$status"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A request to end (SIGTERM) while the clock starts with a large settings file: once while it reads the
# events, once as its window appears (when it checks that the file can be saved). Either way it ends
# cleanly, leaves no temporary file beside the settings file, and the file keeps every byte it had.
source "$(dirname "$0")/lib.sh"

rig_begin
rig_start_x
rig_start_wm

CONF=$(conf_file)
ORIGINAL="$RIG_DIR/original.conf"
mkdir -p "$(dirname "$CONF")"
# 10,000 events of 5,000 characters: 50 MB.
python3 - "$ORIGINAL" <<'EOF'
import sys
with open(sys.argv[1], "w") as out:
    out.write("[Alarms]\n")
    for i in range(10000):
        out.write("%d=%02d:%02dY010 event %d %s\n" % (i, i // 60 % 24, i % 60, i, "x" * 5000))
EOF
SIZE=$(stat -c %s "$ORIGINAL")

bytes_read() { awk '/^rchar:/ {print $2}' "/proc/$CLOCK_PID/io" 2>/dev/null; }
has_read_the_file() { (($(bytes_read || echo 0) >= SIZE)); }
temporaries() { find "$(dirname "$CONF")" -name '*.saving-*' | wc -l; }

# $1 names the moment, $2... waits for it.
end_during_start() {
    local when=$1 status=0
    shift
    cp "$ORIGINAL" "$CONF"
    start_clock
    check "$when: reached" "$@"
    kill -TERM "$CLOCK_PID"
    check "$when: SIGTERM ends the clock" wait_exit "$CLOCK_PID" 600
    wait "$CLOCK_PID" 2>/dev/null || status=$?
    check "$when: a clean end (status $status)" test "$status" -eq 0
    check "$when: no temporary file is left beside the settings file" test "$(temporaries)" -eq 0
    # The place the clock stores when it ends follows the events; the events keep every byte.
    check "$when: the settings file starts with every byte it had" cmp -s -n "$SIZE" "$ORIGINAL" "$CONF"
    check "$when: ... followed by nothing but the clock's place" \
        test "$(tail -c +$((SIZE + 1)) "$CONF" | grep -cv -e '^$' -e '^\[Options\]$' -e '^Left=' -e '^Top=')" -eq 0
}

end_during_start "while the events are read" poll 600 has_read_the_file
end_during_start "as the window appears" clock_window

finish

#!/usr/bin/env bash
# The digits of the real program on a real X server: each box shows exactly one digit picture, the
# time moves on across an hour, and digits that changed while the row was covered show right as soon as
# it is uncovered (where the server copies the digits, the toolkit's own image of them is out of date).
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
# Left edges of the six boxes in the window, their widths, and the row's top.
BOX_LEFTS=(65 89 123 148 184 209)
BOX_WIDTHS=(24 25 25 25 25 25)
ROW_TOP=213
DIGIT_HEIGHT=28
WINDOW_X=100
WINDOW_Y=200

# Reads the time the clock shows from a screenshot: "hh:mm:ss", with '?' for a box that shows no
# digit picture exactly.
read_digits() {
    local shot=$1 text="" i d crop found
    for i in 0 1 2 3 4 5; do
        crop="$RIG_DIR/box$i.png"
        convert "$shot" -crop "${BOX_WIDTHS[i]}x${DIGIT_HEIGHT}+$((WINDOW_X + BOX_LEFTS[i]))+$((WINDOW_Y + ROW_TOP))" \
            +repage "$crop"
        found='?'
        for d in 0 1 2 3 4 5 6 7 8 9; do
            if [[ "$(compare -metric AE "$crop" "$RIG_DIR/digit$d.${BOX_WIDTHS[i]}.png" null: 2>&1)" == 0 ]]; then
                found=$d
                break
            fi
        done
        text+=$found
        ((i == 1 || i == 3)) && text+=:
    done
    echo "$text"
}

shot_digits() {
    local shot="$RIG_DIR/shot.png"
    import -window root "$shot"
    read_digits "$shot"
}

rig_begin
rig_start_x
rig_start_wm
for d in 0 1 2 3 4 5 6 7 8 9; do
    for w in 24 25; do
        convert "$SOURCE_DIR/resources/digit$d.png" -crop "${w}x${DIGIT_HEIGHT}+0+0" +repage "$RIG_DIR/digit$d.$w.png"
    done
done

write_conf '[Options]' 'Left=1500' 'Top=3000'
start_clock env NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 FAKETIME='@2026-12-14 09:59:55' LD_PRELOAD="$FAKETIME_LIB"
WID=$(clock_window) || { echo "FAIL - the clock window did not appear"; exit 1; }
check "the window sits at 100, 200" test "$(window_position "$WID")" = "$WINDOW_X $WINDOW_Y"
sleep 0.5
first=$(shot_digits)
check "before the hour the row reads 09:59:5x ($first)" grep -qx '09:59:5[5-9]' <<<"$first"

# Cover the row with another window while the hour changes, then take the cover away.
xmessage -geometry 320x80+90+390 -bg black -fg black cover &
COVER=$!
rig_track "$COVER"
poll 50 xdotool search --pid "$COVER" --onlyvisible --name xmessage >/dev/null || true
for _ in $(seq 80); do
    covered=$(shot_digits)
    [[ "$covered" != *[0-9]* ]] && break
    sleep 0.1
done
check "the cover hides the row ($covered)" test "${covered//[?:]/}" = ""
sleep 6
kill "$COVER"
wait "$COVER" 2>/dev/null || true
sleep 0.3
after=$(shot_digits)
check "uncovered after the hour, the row reads 10:00 at once ($after)" grep -qx '10:00:[0-5][0-9]' <<<"$after"

# Every second for a while: each box always shows one whole digit picture and the time moves on.
previous=$after
moved=0
for _ in $(seq 6); do
    sleep 0.7
    now=$(shot_digits)
    check "each box shows one digit picture ($now)" grep -qx '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' <<<"$now"
    [[ "$now" > "$previous" ]] && moved=$((moved + 1))
    previous=$now
done
check "the seconds move on ($moved of 6 looks saw a later time)" test "$moved" -ge 4
check "the program printed nothing" test ! -s "$RIG_DIR/clock.log"
finish

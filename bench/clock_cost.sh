#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the running clock costs, next to classic X clocks and to bare Qt windows on the same private X
# server, as ratios from one run.
#
#   bench/clock_cost.sh [QUORVINET]          QUORVINET defaults to build/quorvinet
#
# Programs measured, each alone on the server in turn:
#   quorvinet    the clock
#   qt-tick      a Qt Widgets window woken just after every second, drawing nothing (bench/qt_window tick):
#                the floor of any clock whose tick runs in Qt's event loop
#   qt-empty     an empty Qt Widgets window (bench/qt_window): what Qt costs before anything is done
#   xclock       xclock -digital -update 1
#   dclock       dclock -seconds
#
# Settings through the environment: ROUNDS (3), START (warm: each program started once unmeasured just
# before; cold: its files dropped from memory first), MEASURE_S (20, seconds of each measured interval),
# WARMUP_S (4), WATCH_S (10, seconds of each repaint watch), QT_WINDOW (bench/qt_window next to
# QUORVINET), X11PROBE (tests/desktop/x11probe next to it), KEEP (a directory that receives the raw
# readings and drawing times).
#
# One Xvfb, one openbox (scripts/desktop-rig.sh) and one session bus serve every run. Each round runs every program once,
# the order rotated from round to round so that a slow drift of the machine falls on all alike. A run:
#   start to mapped   `x11probe first-map` listens on the root window before the program starts and
#                     takes the wall clock when the program's window (its window manager frame) is mapped.
#                     The clock's outline is set before its window is mapped, so this is the shaped window.
#                     Every program starts alike, warm or cold (START), whatever ran before it.
#   then WARMUP_S of quiet, then two readings of /proc MEASURE_S apart:
#   CPU ms a minute   the scheduler's run time (/proc/PID/task/*/schedstat, nanoseconds, summed over
#                     threads) of the program and of the X server, scaled to 60 s
#   wake-ups a second voluntary context switches: of all threads, and of the main thread alone
#   peak, steady RSS  VmHWM, and VmRSS at the end of the interval
#   repaint delay     (clocks only) `x11probe watch-damage` puts DAMAGE objects on the window for
#                     WATCH_S seconds and takes the wall clock of each drawing; the first drawing after
#                     a quiet spell is that second's repaint, and its distance past the second the delay
# The figures are medians over the rounds. Other work on the machine adds noise to all programs alike;
# the ratios within one run are what to compare.
#
# Goals (reported, not enforced): process + X server CPU no more than dclock's; one wake-up a second of
# the main thread and at most two of the process; peak resident memory within 1.3 times the empty Qt
# window's; a median repaint under 3 ms after the second; start to mapped within 1.2 times the empty Qt
# window's (a Qt program cannot map as soon as xclock: Qt alone takes half as long again).
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
QUORVINET=$(realpath -m "${1:-$SOURCE_DIR/build/quorvinet}")
BUILD_DIR=$(dirname "$QUORVINET")
QT_WINDOW=$(realpath -m "${QT_WINDOW:-$BUILD_DIR/bench/qt_window}")
X11PROBE=$(realpath -m "${X11PROBE:-$BUILD_DIR/tests/desktop/x11probe}")
ROUNDS=${ROUNDS:-3}
MEASURE_S=${MEASURE_S:-20}
WARMUP_S=${WARMUP_S:-4}
WATCH_S=${WATCH_S:-10}
START=${START:-warm}
[[ "$START" == warm || "$START" == cold ]] || { echo "clock_cost: START is warm or cold, not '$START'" >&2; exit 2; }
PROGRAMS=(quorvinet qt-tick qt-empty xclock dclock)
CLOCKS=(quorvinet xclock dclock)

for tool in "$QUORVINET" "$QT_WINDOW" "$X11PROBE"; do
    [[ -x "$tool" ]] || { echo "clock_cost: $tool is not built" >&2; exit 2; }
done
for tool in xclock dclock Xvfb openbox wmctrl xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "clock_cost: $tool is missing" >&2; exit 2; }
done
[[ "$("$X11PROBE" 2>&1 || true)" == *first-map* ]] || { echo "clock_cost: $X11PROBE is too old; rebuild it" >&2; exit 2; }

source "$SOURCE_DIR/scripts/desktop-rig.sh"
rig_begin
rig_start_x
rig_start_wm
XSERVER_PID=${RIG_PIDS[0]}
# A session bus, as on any desktop: without one, Qt's tray icon has libdbus launch a bus of its own,
# which would be timed as the clock's start.
dbus-daemon --session --nofork --print-address=3 3>"$RIG_DIR/bus" >/dev/null 2>&1 &
rig_track $!
rig_wait_for 50 test -s "$RIG_DIR/bus" || { echo "clock_cost: dbus-daemon did not start" >&2; exit 2; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$RIG_DIR/bus")
[[ "$(cat /proc/"$XSERVER_PID"/comm)" == Xvfb ]] || { echo "clock_cost: X server PID not found" >&2; exit 2; }
RESULTS="$RIG_DIR/results"
: >"$RESULTS"

# A program that has ended leaves the rig's list, so that its PID is never signalled again.
untrack() {
    local pid=$1 kept=() p
    for p in "${RIG_PIDS[@]}"; do [[ "$p" == "$pid" ]] || kept+=("$p"); done
    RIG_PIDS=("${kept[@]}")
}

# "RUNTIME_NS SWITCHES_ALL SWITCHES_MAIN" of process $1.
usage_of() {
    local pid=$1
    awk -v main="/proc/$pid/task/$pid/status" '
        FILENAME ~ /schedstat$/ {ns += $1; next}
        /^voluntary_ctxt_switches:/ {sw += $2; if (FILENAME == main) mainsw = $2}
        END {printf "%.0f %d %d\n", ns, sw, mainsw}' /proc/"$pid"/task/*/schedstat /proc/"$pid"/task/*/status
}

status_kib() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

# Runs in a background subshell, which the program replaces, so that $! is the program.
launch() {
    case $1 in
    quorvinet) exec "$QUORVINET" ;;
    qt-tick) exec "$QT_WINDOW" tick ;;
    qt-empty) exec "$QT_WINDOW" ;;
    xclock) exec xclock -digital -update 1 ;;
    dclock) exec dclock -seconds ;;
    esac
}

is_clock() { [[ " ${CLOCKS[*]} " == *" $1 "* ]]; }

# Ends the program with PID $1 as a user would, so that the clock ends cleanly and leaves no lock
# behind for the next start to clear; what does not end on its own is killed.
close_program() {
    local pid=$1 id
    for id in $(xdotool search --pid "$pid" 2>/dev/null); do wmctrl -i -c "$id" 2>/dev/null || true; done
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    untrack "$pid"
}

# The files program NAME starts from: its executable, the libraries it links, Qt's plugins.
files_of() {
    local exe
    case $1 in
    quorvinet) exe=$QUORVINET ;;
    qt-tick | qt-empty) exe=$QT_WINDOW ;;
    *) exe=$(command -v "$1") ;;
    esac
    echo "$exe"
    ldd "$exe" | awk '/=> \// {print $3}'
    find "$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /nonexistent)" -name '*.so' 2>/dev/null
}

# Makes program NAME start as the others do. The system drops the pages of files nobody used for a
# while (on the machine these figures come from, what went untouched for a minute), so a program's
# start would otherwise depend on what ran before it: warm (the default) starts it once unmeasured
# and closes it as soon as its window is up; cold drops its files from memory, as after a reboot.
prepare_start() {
    local name=$1 pid
    if [[ "$START" == cold ]]; then
        files_of "$name" | sort -u | python3 -c '
import os, sys
for path in sys.stdin.read().split():
    fd = os.open(path, os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)'
        return
    fi
    "$X11PROBE" first-map 30 >"$RIG_DIR/prime" &
    local probe=$!
    rig_track "$probe"
    rig_wait_for 50 grep -q ready "$RIG_DIR/prime" || { echo "clock_cost: first-map did not start" >&2; exit 1; }
    launch "$name" >>"$RIG_DIR/$name.log" 2>&1 &
    pid=$!
    rig_track "$pid"
    wait "$probe" || { echo "clock_cost: no window from $name" >&2; exit 1; }
    untrack "$probe"
    close_program "$pid"
}

# One run: NAME ROUND. Appends a line to $RESULTS and the repaint times to $RIG_DIR/damage.NAME.
measure() {
    local name=$1 round=$2 pid window t0 mapped map_ms p0 p1 x0 x1 s0 s1 hwm rss
    prepare_start "$name"
    "$X11PROBE" first-map 30 >"$RIG_DIR/map" &
    local probe=$!
    rig_track "$probe"
    rig_wait_for 50 grep -q ready "$RIG_DIR/map" || { echo "clock_cost: first-map did not start" >&2; exit 1; }
    t0=$EPOCHREALTIME
    launch "$name" >>"$RIG_DIR/$name.log" 2>&1 &
    pid=$!
    rig_track "$pid"
    wait "$probe" || { echo "clock_cost: no window from $name" >&2; exit 1; }
    untrack "$probe"
    read -r mapped window < <(tail -n1 "$RIG_DIR/map")
    map_ms=$(awk -v a="$t0" -v b="$mapped" 'BEGIN {printf "%.1f", (b - a) * 1000}')
    sleep "$WARMUP_S"

    s0=$EPOCHREALTIME
    p0=$(usage_of "$pid")
    x0=$(usage_of "$XSERVER_PID")
    sleep "$MEASURE_S"
    s1=$EPOCHREALTIME
    p1=$(usage_of "$pid")
    x1=$(usage_of "$XSERVER_PID")
    hwm=$(status_kib "$pid" VmHWM)
    rss=$(status_kib "$pid" VmRSS)

    if is_clock "$name"; then
        "$X11PROBE" watch-damage "$window" "$WATCH_S" >>"$RIG_DIR/damage.$name"
    fi
    close_program "$pid"

    awk -v name="$name" -v round="$round" -v s0="$s0" -v s1="$s1" -v hwm="$hwm" -v rss="$rss" -v map="$map_ms" \
        -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" '
        BEGIN {
            split(p0, a); split(p1, b); split(x0, c); split(x1, d)
            secs = s1 - s0
            printf "%s %d %.1f %.1f %.2f %.2f %.2f %d %d %s\n", name, round,
                (b[1] - a[1]) / 1e6 / secs * 60, (d[1] - c[1]) / 1e6 / secs * 60,
                (b[2] - a[2]) / secs, (b[3] - a[3]) / secs, (d[2] - c[2]) / secs, hwm, rss, map
        }' >>"$RESULTS"
    echo "[clock_cost] round $round $name: $(tail -n1 "$RESULTS" | cut -d' ' -f3-)" >&2
}

echo "[clock_cost] $ROUNDS rounds of $MEASURE_S s after $WARMUP_S s warm-up, repaints watched $WATCH_S s" >&2
echo "[clock_cost] columns: cpu-ms/min proc, X; wake-ups/s proc, main thread, X; VmHWM, VmRSS KiB; start to mapped ms" >&2
for ((round = 1; round <= ROUNDS; round++)); do
    for ((i = 0; i < ${#PROGRAMS[@]}; i++)); do
        measure "${PROGRAMS[(i + round - 1) % ${#PROGRAMS[@]}]}" "$round"
    done
done

# Repaint delay of each second: first drawing after at least 200 ms of quiet, in ms past its second.
for name in "${CLOCKS[@]}"; do
    awk '{
            split($1, t, "."); us = t[1] * 1000000 + t[2]
            if (NR == 1 || us - last > 200000) print t[2] / 1000
            last = us
        }' "$RIG_DIR/damage.$name" | sort -n >"$RIG_DIR/delays.$name"
done

median_of() {
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
declare -A M
for name in "${PROGRAMS[@]}"; do
    for col in 3 4 5 6 7 8 9 10; do M[$name.$col]=$(awk -v n="$name" -v c="$col" '$1 == n {print $c}' "$RESULTS" | median_of); done
    M[$name.cpu]=$(awk -v n="$name" '$1 == n {print $3 + $4}' "$RESULTS" | median_of)
    if is_clock "$name"; then
        M[$name.delay]=$(median_of <"$RIG_DIR/delays.$name")
        M[$name.seconds]=$(wc -l <"$RIG_DIR/delays.$name")
    else
        M[$name.delay]=nan
        M[$name.seconds]=-
    fi
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b + 0 > 0 && a != "nan") printf "%.2f", a / b; else printf "-"}'; }
row() {
    local label=$1 key=$2 format=$3 name
    printf "%-34s" "$label"
    for name in "${PROGRAMS[@]}"; do
        if [[ "${M[$name.$key]}" == nan ]]; then printf " %9s" -; else printf " %9s" "$(awk -v v="${M[$name.$key]}" -v f="$format" 'BEGIN {printf f, v}')"; fi
    done
    printf "   %6s %6s %6s %6s\n" "$(ratio "${M[quorvinet.$key]}" "${M[qt-tick.$key]}")" \
        "$(ratio "${M[quorvinet.$key]}" "${M[qt-empty.$key]}")" "$(ratio "${M[quorvinet.$key]}" "${M[xclock.$key]}")" \
        "$(ratio "${M[quorvinet.$key]}" "${M[dclock.$key]}")"
}

echo
echo "Clock cost: $QUORVINET"
echo "$ROUNDS rounds, $START starts, medians of $MEASURE_S s intervals after $WARMUP_S s warm-up; repaints over $((ROUNDS * WATCH_S)) s each;"
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
printf "%-34s" ""
for name in "${PROGRAMS[@]}"; do printf " %9s" "$name"; done
printf "   %6s %6s %6s %6s\n" "/tick" "/empty" "/xclk" "/dclk"
row "CPU ms/min, process + X server" cpu %.1f
row "  process" 3 %.1f
row "  X server" 4 %.1f
row "wake-ups/s, process" 5 %.2f
row "wake-ups/s, main thread" 6 %.2f
row "peak resident memory, KiB" 8 %.0f
row "steady resident memory, KiB" 9 %.0f
row "start to mapped window, ms" 10 %.1f
row "repaint after the second, ms" delay %.1f
printf "%-34s" "seconds repainted / watched"
for name in "${PROGRAMS[@]}"; do printf " %9s" "${M[$name.seconds]}"; done
echo
echo
verdict() { if awk "BEGIN {exit !($2)}"; then echo "met     $1"; else echo "MISSED  $1"; fi; }
echo "Goals"
verdict "process + X CPU no more than dclock's: ratio $(ratio "${M[quorvinet.cpu]}" "${M[dclock.cpu]}")" \
    "${M[quorvinet.cpu]} <= ${M[dclock.cpu]}"
verdict "main thread wake-ups at most 1 a second: ${M[quorvinet.6]}" "${M[quorvinet.6]} <= 1.05"
verdict "process wake-ups at most 2 a second: ${M[quorvinet.5]}" "${M[quorvinet.5]} <= 2"
verdict "peak memory within 1.3 x the empty Qt window's: ratio $(ratio "${M[quorvinet.8]}" "${M[qt-empty.8]}")" \
    "${M[quorvinet.8]} <= 1.3 * ${M[qt-empty.8]}"
verdict "median repaint under 3 ms after the second: ${M[quorvinet.delay]} ms" "${M[quorvinet.delay]} < 3"
verdict "start to mapped within 1.2 x the empty Qt window's: ratio $(ratio "${M[quorvinet.10]}" "${M[qt-empty.10]}")" \
    "${M[quorvinet.10]} <= 1.2 * ${M[qt-empty.10]}"
if [[ -n "${KEEP:-}" ]]; then
    mkdir -p "$KEEP"
    cp "$RESULTS" "$RIG_DIR"/damage.* "$RIG_DIR"/delays.* "$KEEP"/
fi
echo
echo "Runs (name round cpu-proc cpu-X wake-ups proc main X VmHWM VmRSS start-to-mapped)"
cat "$RESULTS"

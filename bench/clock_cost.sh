#!/usr/bin/env bash
# What the running clock costs, next to `xclock -digital -update 1` on the same private X server.
#
#   bench/clock_cost.sh [QUORVINET]          QUORVINET defaults to build/quorvinet
#
# Settings through the environment: ROUNDS (4), MEASURE_S (25, seconds of each measured interval),
# WARMUP_S (4), WATCH_S (10, seconds of each repaint watch), X11PROBE (next to QUORVINET in
# tests/desktop/x11probe), KEEP (a directory that receives the raw readings and drawing times).
#
# One Xvfb and one openbox (scripts/desktop-rig.sh) serve every run. Each round starts our clock and
# xclock one after the other, the order swapped every round so that a slow drift of the machine falls
# on both alike. A run is: start the program, wait WARMUP_S so that start-up work and the first paint are
# over, read /proc, sleep MEASURE_S doing nothing else, read /proc again, then watch the repaints, then
# close the window. From the two readings:
#   CPU ms a minute    utime + stime of /proc/PID/stat (whole process, all threads) and of the X server,
#                      scaled to 60 s. They are counted in 10 ms ticks, coarse against a few ms a second,
#                      so the same figure from the scheduler's nanosecond run time
#                      (/proc/PID/task/*/schedstat, summed over threads) is printed beside it.
#   wake-ups a second  voluntary context switches summed over /proc/PID/task/*/status: each is a sleep
#                      of one thread that something had to end.
#   peak, steady RSS   VmHWM, and VmRSS at the end of the interval.
#
# Repaint delay: after the CPU interval (so that it cannot add to it), `x11probe watch-damage` puts
# DAMAGE objects on the program's window and its subwindows for WATCH_S seconds and prints the wall
# clock at which each drawing reaches it. The first drawing after a quiet spell is that second's
# repaint; its distance past the whole second is the delay (plus the delivery of one event to the
# watcher, far below a millisecond). This sees the pixels change in the server, which is what a person
# sees, and unlike strace it neither stops nor slows the program: the watcher is one more client that
# reads a few events a second and sends nothing while it watches.
#
# Targets (reported, not enforced): our process + X server CPU no more than xclock's, at most 2 wake-ups
# a second, a median repaint within 5 ms of the second.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
QUORVINET=$(realpath -m "${1:-$SOURCE_DIR/build/quorvinet}")
X11PROBE=$(realpath -m "${X11PROBE:-$(dirname "$QUORVINET")/tests/desktop/x11probe}")
ROUNDS=${ROUNDS:-4}
MEASURE_S=${MEASURE_S:-25}
WARMUP_S=${WARMUP_S:-4}
WATCH_S=${WATCH_S:-10}

for tool in "$QUORVINET" "$X11PROBE"; do
    [[ -x "$tool" ]] || { echo "clock_cost: $tool is not built" >&2; exit 2; }
done
for tool in xclock Xvfb openbox wmctrl xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "clock_cost: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done
[[ "$("$X11PROBE" 2>&1 || true)" == *watch-damage* ]] || { echo "clock_cost: $X11PROBE has no watch-damage; rebuild it" >&2; exit 2; }

source "$SOURCE_DIR/scripts/desktop-rig.sh"
rig_begin
rig_start_x
rig_start_wm
XSERVER_PID=${RIG_PIDS[0]}
WM_PID=${RIG_PIDS[1]}
[[ "$(cat /proc/"$XSERVER_PID"/comm)" == Xvfb ]] || { echo "clock_cost: X server PID not found" >&2; exit 2; }
RESULTS="$RIG_DIR/results"
: >"$RESULTS"

# A program that has ended leaves the rig's list, so that its PID is never signalled again.
untrack() {
    local pid=$1 kept=() p
    for p in "${RIG_PIDS[@]}"; do [[ "$p" == "$pid" ]] || kept+=("$p"); done
    RIG_PIDS=("${kept[@]}")
}

# "TICKS RUNTIME_NS VOLUNTARY_SWITCHES" of process $1, all threads.
usage_of() {
    local pid=$1 stat
    read -r stat <"/proc/$pid/stat"
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    local ticks=$((${12} + ${13}))
    awk -v ticks="$ticks" '
        FILENAME ~ /schedstat$/ {ns += $1; next}
        /^voluntary_ctxt_switches:/ {sw += $2}
        END {printf "%d %.0f %d\n", ticks, ns, sw}' /proc/"$pid"/task/*/schedstat /proc/"$pid"/task/*/status
}

status_kib() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

window_of_clock() {
    local pid=$1 id
    for _ in $(seq 100); do
        for id in $(xdotool search --all --pid "$pid" --onlyvisible --name '.*' 2>/dev/null); do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 300' && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

window_of_xclock() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --class '^xclock$' 2>/dev/null | head -n1)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# One run: NAME ROUND. Appends a line to $RESULTS and the repaint times to $RIG_DIR/damage.NAME.
measure() {
    local name=$1 round=$2 pid window t0 t1 p0 p1 x0 x1 w0 w1
    if [[ $name == quorvinet ]]; then
        "$QUORVINET" >>"$RIG_DIR/quorvinet.log" 2>&1 &
        pid=$!
        rig_track "$pid"
        window=$(window_of_clock "$pid") || { echo "clock_cost: no clock window" >&2; exit 1; }
    else
        xclock -digital -update 1 >>"$RIG_DIR/xclock.log" 2>&1 &
        pid=$!
        rig_track "$pid"
        window=$(window_of_xclock) || { echo "clock_cost: no xclock window" >&2; exit 1; }
    fi
    sleep "$WARMUP_S"

    t0=$EPOCHREALTIME
    p0=$(usage_of "$pid")
    x0=$(usage_of "$XSERVER_PID")
    w0=$(usage_of "$WM_PID")
    sleep "$MEASURE_S"
    t1=$EPOCHREALTIME
    p1=$(usage_of "$pid")
    x1=$(usage_of "$XSERVER_PID")
    w1=$(usage_of "$WM_PID")
    local hwm rss anon
    hwm=$(status_kib "$pid" VmHWM)
    rss=$(status_kib "$pid" VmRSS)
    anon=$(status_kib "$pid" RssAnon)

    "$X11PROBE" watch-damage "$window" "$WATCH_S" >>"$RIG_DIR/damage.$name"

    wmctrl -i -c "$window" || true
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    untrack "$pid"

    awk -v name="$name" -v round="$round" -v t0="$t0" -v t1="$t1" -v hwm="$hwm" -v rss="$rss" -v anon="$anon" \
        -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" -v w0="$w0" -v w1="$w1" -v hz="$(getconf CLK_TCK)" '
        BEGIN {
            split(p0, a); split(p1, b); split(x0, c); split(x1, d); split(w0, e); split(w1, f)
            minutes = (t1 - t0) / 60
            printf "%s %d %.1f %.1f %.1f %.1f %.2f %.2f %.1f %d %d %d\n", name, round,
                (b[1] - a[1]) * 1000 / hz / minutes, (d[1] - c[1]) * 1000 / hz / minutes,
                (b[2] - a[2]) / 1e6 / minutes, (d[2] - c[2]) / 1e6 / minutes,
                (b[3] - a[3]) / (t1 - t0), (d[3] - c[3]) / (t1 - t0),
                (f[2] - e[2]) / 1e6 / minutes, hwm, rss, anon
        }' >>"$RESULTS"
    echo "[clock_cost] round $round $name: $(tail -n1 "$RESULTS" | cut -d' ' -f3-)" >&2
}

echo "[clock_cost] $ROUNDS rounds of $MEASURE_S s after $WARMUP_S s warm-up, repaints watched $WATCH_S s" >&2
echo "[clock_cost] columns: cpu-ms/min proc, X (ticks); proc, X (run time); wake-ups/s proc, X; wm ms/min; VmHWM, VmRSS, RssAnon KiB" >&2
for ((round = 1; round <= ROUNDS; round++)); do
    if ((round % 2)); then order=(quorvinet xclock); else order=(xclock quorvinet); fi
    for name in "${order[@]}"; do measure "$name" "$round"; done
done

# Repaint delay of each second: first drawing after at least 200 ms of quiet, in ms past its second.
repaint_delays() {
    awk '{
            split($1, t, "."); us = t[1] * 1000000 + t[2]
            if (NR == 1 || us - last > 200000) print t[2] / 1000
            last = us
        }' "$RIG_DIR/damage.$1" | sort -n
}
repaint_delays quorvinet >"$RIG_DIR/delays.quorvinet"
repaint_delays xclock >"$RIG_DIR/delays.xclock"

# Median of column $2 of the runs of program $1.
median() {
    awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$RESULTS" | sort -g |
        awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
median_of_file() {
    awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}' "$1"
}

row() {
    local label=$1 ours=$2 theirs=$3 format=${4:-%.1f}
    awk -v l="$label" -v o="$ours" -v t="$theirs" -v f="$format" 'BEGIN {
        printf "%-50s %12s %12s %10s\n", l, sprintf(f, o), sprintf(f, t), (t + 0 > 0 ? sprintf("%.2f", o / t) : "-")
    }'
}

declare -A M
for name in quorvinet xclock; do
    for col in 3 4 5 6 7 8 9 10 11 12; do M[$name.$col]=$(median "$name" "$col"); done
    M[$name.both]=$(awk -v a="${M[$name.3]}" -v b="${M[$name.4]}" 'BEGIN {print a + b}')
    M[$name.bothns]=$(awk -v a="${M[$name.5]}" -v b="${M[$name.6]}" 'BEGIN {print a + b}')
    M[$name.delay]=$(median_of_file "$RIG_DIR/delays.$name")
    M[$name.worst]=$(tail -n1 "$RIG_DIR/delays.$name")
    M[$name.seconds]=$(wc -l <"$RIG_DIR/delays.$name")
done

echo
echo "Clock cost: $QUORVINET against xclock -digital -update 1"
echo "$ROUNDS rounds, medians of $MEASURE_S s intervals after $WARMUP_S s warm-up; repaints over $((ROUNDS * WATCH_S)) s each"
echo
printf "%-50s %12s %12s %10s\n" "" quorvinet xclock ours/xclock
row "CPU ms/min, process (utime+stime)" "${M[quorvinet.3]}" "${M[xclock.3]}"
row "CPU ms/min, X server (utime+stime)" "${M[quorvinet.4]}" "${M[xclock.4]}"
row "CPU ms/min, process + X server" "${M[quorvinet.both]}" "${M[xclock.both]}"
row "  the same from run time: process" "${M[quorvinet.5]}" "${M[xclock.5]}"
row "  the same from run time: X server" "${M[quorvinet.6]}" "${M[xclock.6]}"
row "  the same from run time: process + X" "${M[quorvinet.bothns]}" "${M[xclock.bothns]}"
row "  window manager, run time (for reference)" "${M[quorvinet.9]}" "${M[xclock.9]}"
row "wake-ups/s, process (voluntary switches)" "${M[quorvinet.7]}" "${M[xclock.7]}" %.2f
row "wake-ups/s, X server (for reference)" "${M[quorvinet.8]}" "${M[xclock.8]}" %.2f
row "peak resident memory, KiB (VmHWM)" "${M[quorvinet.10]}" "${M[xclock.10]}" %.0f
row "steady resident memory, KiB (VmRSS)" "${M[quorvinet.11]}" "${M[xclock.11]}" %.0f
row "  private part, not file-backed (RssAnon)" "${M[quorvinet.12]}" "${M[xclock.12]}" %.0f
row "repaint after the second, ms, median" "${M[quorvinet.delay]}" "${M[xclock.delay]}" %.1f
row "repaint after the second, ms, worst" "${M[quorvinet.worst]}" "${M[xclock.worst]}" %.1f
printf "%-50s %12s %12s\n" "seconds repainted / watched" \
    "${M[quorvinet.seconds]}/$((ROUNDS * WATCH_S))" "${M[xclock.seconds]}/$((ROUNDS * WATCH_S))"
echo "utime+stime count whole 10 ms ticks: one tick in a ${MEASURE_S} s interval is $((600 / MEASURE_S)) ms/min, so the"
echo "run-time rows (nanoseconds) are the ones to compare."
echo
verdict() { if awk "BEGIN {exit !($2)}"; then echo "met     $1"; else echo "MISSED  $1"; fi; }
echo "Targets"
verdict "process + X server CPU no more than xclock's, utime+stime (${M[quorvinet.both]} vs ${M[xclock.both]} ms/min)" \
    "${M[quorvinet.both]} <= ${M[xclock.both]}"
verdict "process + X server CPU no more than xclock's, run time (${M[quorvinet.bothns]} vs ${M[xclock.bothns]} ms/min)" \
    "${M[quorvinet.bothns]} <= ${M[xclock.bothns]}"
verdict "at most 2 wake-ups a second (${M[quorvinet.7]})" "${M[quorvinet.7]} <= 2"
verdict "repaint median within 5 ms of the second (${M[quorvinet.delay]} ms)" "${M[quorvinet.delay]} <= 5"
if [[ -n "${KEEP:-}" ]]; then
    mkdir -p "$KEEP"
    cp "$RESULTS" "$RIG_DIR"/damage.* "$RIG_DIR"/delays.* "$KEEP"/
fi
echo
echo "Runs (name round cpu-proc cpu-X ticks; cpu-proc cpu-X run time; wake-ups proc X; wm; VmHWM VmRSS RssAnon)"
cat "$RESULTS"

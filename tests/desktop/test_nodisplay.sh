#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no display to show on, the program says which display it could not open, in
# one line, and ends with a plain failure status rather than an abort; asked for a platform plugin Qt
# does not have, it names the plugin instead.
#   bash test_nodisplay.sh QUORVINET
set -uo pipefail
QUORVINET=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../../scripts/checks.sh"

# A display number with no X server: neither its lock file nor its socket exists. Taken high, above the
# numbers private X servers of the tests pick for themselves.
unused=200
while [[ -e /tmp/.X$unused-lock || -e /tmp/.X11-unix/X$unused ]]; do
    unused=$((unused + 1))
done

# Runs the program with the environment given as arguments to env, then the program's own arguments
# after "--"; sets STATUS and ERR (what it wrote to standard error).
run_without_display() {
    local -a envs=() args=()
    while (($# > 0)) && [[ $1 != -- ]]; do
        envs+=("$1")
        shift
    done
    (($# > 0)) && shift
    args=("$@")
    STATUS=0
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work" "${envs[@]}" "$QUORVINET" "${args[@]}" >"$work/out" 2>"$work/err" || STATUS=$?
    ERR=$(cat "$work/err")
}

one_line_naming() {
    local text=$1
    [[ $(wc -l <"$work/err") -eq 1 && "$ERR" == quorvinet:* && "$ERR" == *"$text"* ]]
}

# status  what it names  environment... -- arguments...
cases=(
    "1|DISPLAY is not set|--"
    "1|DISPLAY is not set|QT_QPA_PLATFORM=xcb|WAYLAND_DISPLAY=wayland-$unused|--"
    "1|\":$unused\"|DISPLAY=:$unused|--"
    "1|\":$unused\"|--|-display|:$unused"
    "1|\":$unused\"|QT_QPA_PLATFORM=xcb|WAYLAND_DISPLAY=wayland-$unused|DISPLAY=:$unused|--"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    want=${fields[0]} names=${fields[1]}
    run_without_display "${fields[@]:2}"
    label="${fields[*]:2}"
    check "[$label] ends with status $want, not an abort (got $STATUS)" test "$STATUS" -eq "$want"
    check "[$label] says in one line it cannot use $names (said: $ERR)" one_line_naming "$names"
    check "[$label] no reinstall hint" test -z "$(grep -i reinstall "$work/err")"
done

# A platform plugin Qt does not have is what the program names, with the plugins Qt has: no display
# was lost (even where one is named and cannot be opened), and reinstalling would not help.
last_line() { tail -n1 "$work/err"; }
for entry in "--|-platform|nosuch" "QT_QPA_PLATFORM=nosuch|--" "DISPLAY=:$unused|--|-platform|nosuch"; do
    IFS='|' read -r -a fields <<<"$entry"
    run_without_display "${fields[@]}"
    label="${fields[*]}"
    check "[$label] ends with status 1, not an abort (got $STATUS)" test "$STATUS" -eq 1
    check "[$label] its last line names the missing plugin (said: $ERR)" \
        grep -q '^quorvinet: Qt could not start the platform plugin "nosuch"' <(last_line)
    check "[$label] and the plugins Qt has" grep -q '(it has: .*xcb.*)$' <(last_line)
    check "[$label] speaks of no X display" test -z "$(grep -i 'X display' "$work/err")"
    check "[$label] no reinstall hint" test -z "$(grep -i reinstall "$work/err")"
done

# --help and --version answer where there is no display; a command line the program cannot use gets the
# usage on standard error and status 2.
run_without_display -- --help
check "--help ends with status 0 (got $STATUS)" test "$STATUS" -eq 0
check "--help prints the usage" grep -q '^Usage: quorvinet' "$work/out"
check "--help names --scheduler" grep -q -- '--scheduler' "$work/out"
check "--help says nothing on standard error ($ERR)" test -z "$ERR"
run_without_display -- --version
check "--version ends with status 0 (got $STATUS)" test "$STATUS" -eq 0
check "--version prints the version" grep -qx 'quorvinet [0-9][0-9.]*' "$work/out"
run_without_display -- --no-such-option
check "an unknown option ends with status 2 (got $STATUS)" test "$STATUS" -eq 2
check "an unknown option is named on standard error" grep -q "Unknown option 'no-such-option'" "$work/err"
check "with the usage" grep -q '^Usage: quorvinet' "$work/err"
check "and nothing on standard output" test ! -s "$work/out"

check "no settings file was made" test ! -e "$work/config/Quorvinet/Quorvinet.conf"

finish

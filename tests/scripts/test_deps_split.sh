#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/deps.sh installs what building and running the clock needs, and with --tests also what the
# tests use. Run on a copy with dpkg-query reporting nothing installed and apt-get and sudo replaced by
# recorders, so that it asks for every package of each list.
# Usage: bash test_deps_split.sh SOURCE_DIR
set -euo pipefail
SOURCE_DIR=$1
source "$SOURCE_DIR/scripts/checks.sh"
tmp=$(mktemp -d /tmp/quorvinet-deps.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"$APT_LOG"\n' >"$tmp/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
chmod +x "$tmp/bin/"*

# The packages deps.sh asks apt-get to install, one a line.
installed_by() {
    APT_LOG=$tmp/apt-$1.log PATH="$tmp/bin:$PATH" bash "$SOURCE_DIR/scripts/deps.sh" "${@:2}" >/dev/null
    awk '$1 == "install" {for (i = 2; i <= NF; i++) if ($i !~ /^-/) print $i}' "$tmp/apt-$1.log" | sort -u
}
installed_by plain >"$tmp/plain"
installed_by tests --tests >"$tmp/tests"

# Tools only a test runs: the desktop tests' input, tray hosts, bus, sound, faked time and compositors,
# the package check's validators, the formatting check.
TEST_ONLY=(xdotool trayer xfce4-panel dbus libglib2.0-bin pulseaudio pulseaudio-utils sox faketime
    weston xwayland xcompmgr qt6-wayland desktop-file-utils appstream lintian clang-format
    libxcb-damage0-dev libxcb-xfixes0-dev)
# What building the program and its manual page, and running it without a desktop, need.
NEEDED=(build-essential cmake pkg-config scdoc qt6-base-dev libpulse-dev libxcb1-dev libx11-dev qt6-qpa-plugins
    xvfb openbox imagemagick)

listed() { grep -qx -- "$2" "$1"; }
none_listed() {
    local list=$1 package found=()
    shift
    for package; do listed "$list" "$package" && found+=("$package"); done
    ((${#found[@]} == 0)) || { echo "  also installs: ${found[*]}"; return 1; }
}
all_listed() {
    local list=$1 package missing=()
    shift
    for package; do listed "$list" "$package" || missing+=("$package"); done
    ((${#missing[@]} == 0)) || { echo "  leaves out: ${missing[*]}"; return 1; }
}

check "deps.sh installs something" test -s "$tmp/plain"
check "deps.sh installs what building and running the program needs" all_listed "$tmp/plain" "${NEEDED[@]}"
check "deps.sh installs no tool only the tests use" none_listed "$tmp/plain" "${TEST_ONLY[@]}"
check "deps.sh --tests installs the test tools" all_listed "$tmp/tests" "${TEST_ONLY[@]}"
mapfile -t plain <"$tmp/plain"
check "deps.sh --tests installs everything deps.sh does" all_listed "$tmp/tests" "${plain[@]}"
check "deps.sh refuses an option it does not know" \
    bash -c "! PATH='$tmp/bin:$PATH' APT_LOG='$tmp/apt-bad.log' bash '$SOURCE_DIR/scripts/deps.sh' --test >/dev/null 2>&1"
finish

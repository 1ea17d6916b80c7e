#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, and only those.
# Usage: scripts/deps.sh            what building and running the clock needs
#        scripts/deps.sh --tests    that, and what the tests, the package check and the formatting check use
set -euo pipefail

# Building the program, its manual page and its package; running it, also on a private X server with a
# window manager when there is no graphical session (tools/screenshot.sh, as run.sh does then).
packages=(
    build-essential cmake pkg-config scdoc
    qt6-base-dev libpulse-dev libxcb1-dev libx11-dev
    qt6-qpa-plugins fonts-dejavu-core tzdata
    xvfb openbox wmctrl x11-utils x11-xserver-utils imagemagick
)

# What only the tests use: the formatting check; the X probes' libraries; the desktop tests' input,
# keyboard layouts, tray hosts, session bus, sound server, faked time, compositors and the window
# managers the clock is tried on; the package
# check's validators, lintian, the manual page reader and process and socket listings.
test_packages=(
    git clang-format
    libxcb-damage0-dev libxcb-xfixes0-dev
    xauth xdotool x11-apps x11-xkb-utils trayer
    pulseaudio pulseaudio-utils sox faketime
    dbus libglib2.0-bin xfce4-panel
    at-spi2-core libatk-adaptor python3-pyatspi gir1.2-atspi-2.0 orca
    weston xwayland xcompmgr qt6-wayland tint2
    xfwm4 icewm mutter kwin-x11
    desktop-file-utils librsvg2-bin appstream lintian man-db
    procps iproute2
)

case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: $0 [--tests]" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

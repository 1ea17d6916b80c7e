#!/usr/bin/env bash
# Installs the Debian packages the clock and its tests need, only when some are missing.
# Usage: scripts/deps.sh
set -euo pipefail

packages=(
    build-essential cmake pkg-config git clang-format
    qt6-base-dev libpulse-dev qt6-qpa-plugins libxcb1-dev libxcb-damage0-dev libxcb-xfixes0-dev
    fonts-dejavu-core tzdata
    xvfb xauth openbox wmctrl x11-utils x11-xserver-utils xdotool imagemagick x11-apps trayer
    pulseaudio pulseaudio-utils sox faketime
    desktop-file-utils librsvg2-bin
    dbus libglib2.0-bin xfce4-panel
    weston xwayland xcompmgr qt6-wayland tint2
)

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

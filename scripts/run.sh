#!/usr/bin/env bash
# Installs what is missing, builds, and starts the clock.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    # The clock places and shapes its own window, which Wayland does not let a client do: on a
    # Wayland session it runs through XWayland.
    [[ -n "${WAYLAND_DISPLAY:-}" ]] && export QT_QPA_PLATFORM=xcb
    exec build/quorvinet
fi

echo "No graphical session here (neither DISPLAY nor WAYLAND_DISPLAY is set): running the clock on a private X server for a few seconds instead."
tools/screenshot.sh build/screenshot.png
echo "$PWD/build/screenshot.png"

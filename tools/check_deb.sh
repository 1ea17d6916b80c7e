#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian, installs it with apt-get as a user would, checks
# what it put in place, removes it again and checks that nothing of it is left. Changes the system's
# packages, so it needs root (or sudo) and leaves alone a quorvinet package that was installed before it
# ran: it then does nothing and ends with status 77, which ctest reports as skipped.
# Usage: tools/check_deb.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

SUDO=()
[[ $(id -u) -eq 0 ]] || SUDO=(sudo)
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)
WORK=$(mktemp -d /tmp/quorvinet-deb.XXXXXX)
INSTALLED_BY_US=0
APP_PID=""
LINTIAN_PID=""
cleanup() {
    if [[ -n "$LINTIAN_PID" ]]; then
        kill "$LINTIAN_PID" 2>/dev/null || true
        wait "$LINTIAN_PID" 2>/dev/null || true
    fi
    if [[ -n "$APP_PID" ]]; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    if ((INSTALLED_BY_US)) && package_installed; then
        "${APT[@]}" purge quorvinet >/dev/null 2>&1 || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

source scripts/checks.sh

package_installed() { [[ "$(dpkg-query -W -f='${db:Status-Status}' quorvinet 2>/dev/null)" == installed ]]; }
# Regular files of the package, as absolute paths.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort; }

APP_ID=io.github.quorvinet.Quorvinet
ALREADY_INSTALLED=77

if package_installed; then
    echo "quorvinet is already installed on this system; not touching it" >&2
    exit "$ALREADY_INSTALLED"
fi

# What the package holds, and nothing more: a build folder may hold the tests too.
cmake --build "$BUILD" --target quorvinet quorvinet-chime quorvinet_man quorvinet_changelog >/dev/null
rm -f "$BUILD"/quorvinet_*.deb
(cd "$BUILD" && cpack -G DEB >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; exit 1; }
DEB=$(realpath "$BUILD"/quorvinet_*.deb)
echo "package: $DEB ($(stat -c %s "$DEB") bytes)"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "depends: $DEPENDS"

DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix /usr >/dev/null
check "the package holds exactly what cmake --install puts under /usr" \
    diff <(deb_files "$DEB") <(cd "$WORK/stage" && find . -type f -printf '/%P\n' | sort)
check "its dependencies come from the libraries the program links (dpkg-shlibdeps)" \
    bash -c "grep -q 'libqt6widgets6' <<<'$DEPENDS' && grep -q 'libpulse0' <<<'$DEPENDS' && grep -q 'libc6' <<<'$DEPENDS'"

# lintian takes the longest and only reads the package file: it runs while the package is installed,
# checked and removed, and is waited for at the end.
lintian "$DEB" >"$WORK/lintian.log" 2>&1 &
LINTIAN_PID=$!

"${APT[@]}" install "$DEB" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; exit 1; }
INSTALLED_BY_US=1
mapfile -t FILES < <(deb_files "$DEB")
check "apt-get installs the package" package_installed
check "every file of the package is in place" bash -c 'for f; do [[ -f "$f" ]] || exit 1; done' _ "${FILES[@]}"
check "the program is on the PATH" test "$(command -v quorvinet)" = /usr/bin/quorvinet
check "desktop-file-validate accepts the installed launcher" \
    desktop-file-validate "/usr/share/applications/$APP_ID.desktop"
check "desktop-file-validate accepts the installed autostart entry" \
    desktop-file-validate /usr/share/quorvinet/autostart/quorvinet.desktop
check "appstreamcli validate accepts the installed metainfo" \
    appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml"
check "the icon is in the hicolor theme" test -f /usr/share/icons/hicolor/48x48/apps/quorvinet.png
check "man finds the manual page" test "$(man -w quorvinet)" = /usr/share/man/man1/quorvinet.1.gz
check "man quorvinet shows it" bash -c "MANWIDTH=80 man quorvinet 2>/dev/null | col -b | grep -qx 'EXIT STATUS'"
check "the copyright file is in place" test -f /usr/share/doc/quorvinet/copyright
check "the README, with the removing, resetting and keyboard instructions, is in place" \
    bash -c "grep -qx '## Removing' /usr/share/doc/quorvinet/README.md && grep -qx '## Resetting' /usr/share/doc/quorvinet/README.md && grep -qx '## Command line and keyboard' /usr/share/doc/quorvinet/README.md"

# The README's command that starts the clock at login, for a user of our own making.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
install -Dm644 /usr/share/quorvinet/autostart/quorvinet.desktop "${XDG_CONFIG_HOME:-$HOME/.config}/autostart/quorvinet.desktop"
check "the README's command enables the autostart entry" \
    desktop-file-validate "$XDG_CONFIG_HOME/autostart/quorvinet.desktop"

QT_QPA_PLATFORM=offscreen quorvinet >"$WORK/app.log" 2>&1 &
APP_PID=$!
sleep 2
check "the installed program starts and keeps running" kill -0 "$APP_PID"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""

"${APT[@]}" remove quorvinet >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; exit 1; }
check "apt-get removes the package" bash -c "! dpkg-query -W -f='\${db:Status-Status}' quorvinet 2>/dev/null | grep -qx installed"
check "no file of the package is left" bash -c 'for f; do [[ ! -e "$f" ]] || { echo "left: $f"; exit 1; }; done' _ "${FILES[@]}"
check "no folder of its own is left" bash -c "[[ ! -e /usr/share/quorvinet && ! -e /usr/share/doc/quorvinet ]]"
"${APT[@]}" purge quorvinet >/dev/null 2>&1 || true
check "after purge dpkg knows nothing of it" bash -c "! dpkg-query -W quorvinet >/dev/null 2>&1"
INSTALLED_BY_US=0

# lintian's errors fail the check; its warnings and notes are printed for a person to judge.
lintian_status=0
wait "$LINTIAN_PID" || lintian_status=$?
LINTIAN_PID=""
sed 's/^/  lintian: /' "$WORK/lintian.log"
check "lintian finds no error in the package" \
    bash -c "((! $lintian_status)) && ! grep -q '^E: ' '$WORK/lintian.log'"

finish

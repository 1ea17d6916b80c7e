#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place, as a desktop finds it: the program, the launcher, the autostart
# entry, the icon at every theme size plus the scalable one, the software centres' metainfo, the manual
# page and the licence terms, and nothing else; each of them valid.
# Run as: bash test_install.sh BUILD_DIR
set -euo pipefail
BUILD=$1

WORK=$(mktemp -d /tmp/quorvinet-install.XXXXXX)
APP_PID=""
cleanup() {
    if [[ -n "$APP_PID" ]]; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

source "$(dirname "$0")/../../scripts/checks.sh"

ICON_SIZES=(16 22 24 32 48 64 128 256)
# The application's id: the launcher's file name and the metainfo's component id.
APP_ID=io.github.quorvinet.Quorvinet
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
expected_files() {
    echo bin/quorvinet
    echo libexec/quorvinet/quorvinet-chime
    echo "share/applications/$APP_ID.desktop"
    echo "share/metainfo/$APP_ID.metainfo.xml"
    echo share/quorvinet/autostart/quorvinet.desktop
    for size in "${ICON_SIZES[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/quorvinet.png"; done
    echo share/icons/hicolor/scalable/apps/quorvinet.svg
    echo share/man/man1/quorvinet.1.gz
    echo share/doc/quorvinet/copyright
    echo share/doc/quorvinet/changelog.gz
    echo share/doc/quorvinet/README.md
}
installed_files() { (cd "$1" && find . -type f -printf '%P\n'); }
same_files() { diff <(expected_files | sort) <(installed_files "$1" | sort); }

# The two ways to install: straight into a prefix, and staged under DESTDIR as a package build does.
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix /usr >/dev/null
check "--prefix installs exactly the expected files" same_files "$PREFIX"
check "DESTDIR with prefix /usr stages the same files under usr/" same_files "$WORK/stage/usr"

launcher=$PREFIX/share/applications/$APP_ID.desktop
autostart=$PREFIX/share/quorvinet/autostart/quorvinet.desktop
check "desktop-file-validate accepts the launcher" desktop-file-validate "$launcher"
check "desktop-file-validate accepts the autostart entry" desktop-file-validate "$autostart"

entry_value() { awk -F= -v k="$2" '$1 == k {print substr($0, length(k) + 2); exit}' "$1"; }
for entry in "$launcher" "$autostart"; do
    name=${entry#"$PREFIX"/}
    check "$name runs the installed program" test -x "$PREFIX/bin/$(entry_value "$entry" Exec)"
    check "$name names the installed icon" \
        test -f "$PREFIX/share/icons/hicolor/scalable/apps/$(entry_value "$entry" Icon).svg"
done
check "the autostart entry is hidden from menus" test "$(entry_value "$autostart" NoDisplay)" = true

# Software centres find the program by its metainfo, and the launcher by the id the metainfo gives.
metainfo=$PREFIX/share/metainfo/$APP_ID.metainfo.xml
check "appstreamcli validate accepts the metainfo" appstreamcli validate --no-net "$metainfo"
metainfo_text() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo"; }
check "the metainfo's id is the application's id" test "$(metainfo_text id)" = "$APP_ID"
check "the metainfo launches the installed launcher" \
    test -f "$PREFIX/share/applications/$(metainfo_text launchable)"
check "the metainfo's licence is the project's" test "$(metainfo_text project_license)" = GPL-3.0-or-later
# The pictures it shows are the ones in the tree's docs folder.
shown_pictures() { metainfo_text image | sed 's|.*/docs/||' | sort; }
check "the metainfo shows every picture of the docs folder" \
    diff <(shown_pictures) <(cd "$SOURCE_DIR/docs" && printf '%s\n' *.png | sort)

# The manual page: found by man on the prefix's manual path and read without a complaint from groff.
check "man finds the manual page under the prefix" \
    test "$(MANPATH=$PREFIX/share/man man -w quorvinet)" = "$PREFIX/share/man/man1/quorvinet.1.gz"
# Only groff's complaints are kept: they come on standard error, the page on standard output goes.
# shellcheck disable=SC2069
man_complaints() { MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/quorvinet.1.gz" 2>&1 >/dev/null; }
check "the manual page renders without warnings" test -z "$(man_complaints)"
man_text=$(MANWIDTH=80 man -l "$PREFIX/share/man/man1/quorvinet.1.gz" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION KEYS SETTINGS FILES 'EXIT STATUS'; do
    check "the manual page has its $section section" grep -qx "$section" <<<"$man_text"
done
check "the manual page names the settings file" grep -q 'Quorvinet/Quorvinet.conf' <<<"$man_text"
check "the manual page keeps the escapes of its example event" grep -qF 'today;\nbring shoes' <<<"$man_text"

# The licence: the tree's LICENSE is the whole GPL version 3, and the copyright file says so.
copyright=$PREFIX/share/doc/quorvinet/copyright
check "LICENSE is the GNU GPL version 3" cmp -s "$SOURCE_DIR/LICENSE" /usr/share/common-licenses/GPL-3
check "the copyright file is in the machine-readable format" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "the copyright file puts every file under the GPL version 3 or later" \
    bash -c "grep -A3 -x 'Files: \\*' '$copyright' | grep -qx 'License: GPL-3.0+'"
# The release the build is of, as the changelog's newest entry and the metainfo's newest release.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
check "the changelog's newest entry is this release ($version)" \
    test "$(zcat "$PREFIX/share/doc/quorvinet/changelog.gz" | head -n1 | cut -d' ' -f1,2)" = "quorvinet ($version)"
check "the metainfo's newest release is this one" \
    test "$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n1)" = "$version"

for size in "${ICON_SIZES[@]}"; do
    png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/quorvinet.png
    check "the ${size}x${size} icon is a ${size}x${size} PNG with alpha" \
        test "$(identify -format '%m %wx%h %A' "$png")" = "PNG ${size}x${size} True"
done

# The scalable icon must show the same picture as the drawn ones: rendered at 32 pixels it may differ
# from the 32-pixel PNG only by anti-aliasing.
svg=$PREFIX/share/icons/hicolor/scalable/apps/quorvinet.svg
rendered=$WORK/svg-32.png
check "the scalable icon renders" rsvg-convert -w 32 -h 32 -o "$rendered" "$svg"
# compare prints the difference on stderr and exits 1 when the pictures differ at all.
difference=$( (compare -metric RMSE "$rendered" "$PREFIX/share/icons/hicolor/32x32/apps/quorvinet.png" null: 2>&1 ||
    true) | sed -n 's/.*(\(.*\)).*/\1/p')
check "the scalable icon matches the drawn one (RMSE ${difference:-?} of full scale)" \
    awk -v d="${difference:-1}" 'BEGIN {exit !(d < 0.05)}'

check "every library of the installed program and its chime player is found" \
    bash -c "! ldd '$PREFIX/bin/quorvinet' '$PREFIX/libexec/quorvinet/quorvinet-chime' | grep -q 'not found'"

# Only the system's libraries are loaded: no library search path in the programs, built or installed
# (an empty entry there would be the current directory).
no_search_path() { ! readelf -d "$@" | grep -Eq 'R(UN)?PATH'; }
check "the built and installed programs carry no library search path" \
    no_search_path "$BUILD/quorvinet" "$BUILD/quorvinet-chime" "$PREFIX/bin/quorvinet" \
    "$PREFIX/libexec/quorvinet/quorvinet-chime"

# The installed program starts on its own (no display needed on the offscreen platform) and keeps
# running until it is stopped.
mkdir -p "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime QT_QPA_PLATFORM=offscreen \
    "$PREFIX/bin/quorvinet" >"$WORK/app.log" 2>&1 &
APP_PID=$!
sleep 2
check "the installed program starts and keeps running" kill -0 "$APP_PID"

finish

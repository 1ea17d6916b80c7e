// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a compositor draws the desktop, so that a window with an alpha channel shows the desktop
// through its transparent pixels. On X11 a compositing manager owns the selection _NET_WM_CM_S<screen>;
// under XWayland the Wayland compositor draws every X window (and need not honour an X shape at all).
// False where the platform is not X11: there the toolkit already knows how to draw the window.
namespace Compositing {

bool isRunning();

} // namespace Compositing

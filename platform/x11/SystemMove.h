// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// A window dragged by the window manager itself, as it moves its own frames. A window manager that
// places every window may ignore a client that moves its own mapped window (weston's for XWayland
// does), but moves it on request while the pointer's button is held.
namespace SystemMove {

// Hands the move of `window` to the window manager (EWMH _NET_WM_MOVERESIZE), for a left button
// pressed on it and still held. False where the button is up already, the window manager offers no
// such move (_NET_WM_MOVERESIZE missing from its _NET_SUPPORTED) or the platform has none: then the
// window has to move itself.
bool start(QWidget* window);

// Whether the left button is still held, as the display server sees it. The window manager takes the
// pointer for its move, so the release never reaches the window. False where this cannot be known.
bool leftButtonHeld();

// The top-left corner of the top-level `window` where the display server has it, in the same units as
// QWidget::pos(). A window manager may have moved the window without telling the toolkit (weston's
// for XWayland does), or not have moved it where the window asked. No value where this cannot be known.
std::optional<QPoint> placeOnScreen(QWidget* window);

} // namespace SystemMove

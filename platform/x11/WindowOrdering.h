// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Stacking and taskbar presence of top-level windows. On X11 these are EWMH window-manager hints;
// on other platforms only the parts Qt offers itself take effect.
namespace WindowOrdering {

// Puts the window into the band above all normal windows, or takes it out, keeping its place and size.
void setTopMost(QWidget* window, bool topMost);
bool isTopMost(const QWidget* window);

// Keeps the window out of the taskbar and the pager, and applies its stacking. Call it before every
// show: a window manager drops these states when the window is withdrawn.
void keepOutOfTaskbar(QWidget* window);

} // namespace WindowOrdering

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The window the window manager counts active (EWMH _NET_ACTIVE_WINDOW), whoever's it is. Qt knows only
// whether one of the program's own windows is active; to give the focus back to another program's
// window after a box, the program has to ask the X server. Outside X11 every answer is "none".
namespace ActiveWindow {

// The active window's X id, or 0 when there is none, the window manager says nothing, or not on X11.
quint32 current();

// Whether `id` is one of this program's own top-level windows.
bool isOwn(quint32 id);

// Whether `id` is still a window shown on the screen.
bool isViewable(quint32 id);

// Asks the window manager to activate `id`, as a pager or taskbar does on the user's behalf: the focus
// that a box of this program took is given back, which focus-stealing prevention lets through.
void activate(quint32 id);

} // namespace ActiveWindow

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Stacking, workspaces and taskbar presence of top-level windows. On X11 these are EWMH window-manager
// hints, chosen per window manager as the table in WindowOrdering.cpp says; on other platforms only the
// parts Qt offers itself take effect.
namespace WindowOrdering {

// Puts the window into the band above all normal windows, or takes it out, keeping its place and size.
void setTopMost(QWidget* window, bool topMost);
bool isTopMost(const QWidget* window);

// Marks the window as the desktop's clock: on every workspace, through Show Desktop, out of every
// taskbar, pager and window switcher. Applied by keepOutOfTaskbar() at each show.
void keepOnEveryWorkspace(QWidget* window);

// Keeps the window out of the taskbar, the pager and the window switcher, puts it on the workspace the
// user is on (or on all of them, for the clock) and applies its stacking. Call it before every show: a
// window manager drops these states when the window is withdrawn.
void keepOutOfTaskbar(QWidget* window);

// Puts a window about to be shown on the workspace the user is on, whatever workspace its owner is on.
void openOnCurrentWorkspace(QWidget* window);

// Brings the window to the user: out of its minimised state, raised and given the focus, by asking
// the window manager (EWMH _NET_ACTIVE_WINDOW, as an application asked by the user, with the server's
// time of the request).
void activate(QWidget* window);

// Whether the window manager keeps the window from being moved by itself while offering that to the
// window (it lists _NET_WM_ALLOWED_ACTIONS without _NET_WM_ACTION_MOVE): the window then moves itself.
bool managerRefusesMove(QWidget* window);

// What the window manager puts the clock under: it gives docks the upper layer unless they also ask
// to be below. Re-read after the window manager changes.
bool clockIsDock();

} // namespace WindowOrdering

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <span>

// The X display Qt connected to, found in this one place for everything in platform/x11: Qt's
// connection, the root window of the screen Qt shows its windows on, and atoms, each asked of the server
// once. A connection of our own goes to the same display, the one Qt was given (-display or DISPLAY),
// never to whatever DISPLAY names now: a window id means another window on another display.
//
// For the toolkit's thread, as Qt's connection is; a thread of its own opens its own connection.
namespace X11Display {

// Qt's connection; null where the platform is not X11 (Wayland, offscreen) or the connection is broken.
xcb_connection_t* connection();

// The number of the screen Qt uses on the display (the 1 of ":0.1"); 0 without a connection.
int screenNumber();

// The root window of that screen; XCB_WINDOW_NONE without a connection.
xcb_window_t rootWindow();

// The atom named `name`, interned the first time it is asked for and remembered for the connection;
// XCB_ATOM_NONE without a connection or an answer.
xcb_atom_t atom(const char* name);

// The atoms named in `names`, into `found` in the same order: those not yet known asked for together,
// in one round trip to the server rather than one each.
void atoms(std::span<const char* const> names, std::span<xcb_atom_t> found);

// A new connection to the display Qt opened, for a thread that cannot share Qt's; the caller owns it.
// Null (and nothing left open) where Qt has no X display or the display does not take the connection.
xcb_connection_t* openAnother();

} // namespace X11Display

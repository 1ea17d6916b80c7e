// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Compositing.h"

#include "platform/x11/X11Display.h"

#include <QByteArray>

#include <cstdlib>

namespace {

// A selection is owned while its owner is not None; a name that cannot become an atom counts as
// unowned.
bool selectionHasOwner(xcb_connection_t* connection, const QByteArray& name)
{
    const xcb_atom_t selection = X11Display::atom(name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    auto* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    // free() on a null reply does nothing, so this is also fine when the query failed.
    std::free(owner);
    return owned;
}

bool hasExtension(xcb_connection_t* connection, const QByteArray& name)
{
    // The length is the name's byte count, with no terminating zero.
    auto* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

} // namespace

bool Compositing::isRunning()
{
    xcb_connection_t* connection = X11Display::connection();
    if (!connection)
        return false;
    // The compositor of the screen Qt shows the clock on, on the display Qt was given.
    return hasExtension(connection, QByteArrayLiteral("XWAYLAND")) ||
           selectionHasOwner(connection, "_NET_WM_CM_S" + QByteArray::number(X11Display::screenNumber()));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

bool selectionHasOwner(xcb_connection_t* connection, const QByteArray& name)
{
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    bool owned = false;
    // Asked with only-if-exists: an atom nobody ever made has no owner either.
    if (atom && atom->atom != XCB_ATOM_NONE) {
        auto* owner = xcb_get_selection_owner_reply(connection,
                                                    xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return owned;
}

bool hasExtension(xcb_connection_t* connection, const QByteArray& name)
{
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
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    // The toolkit opened the display named by DISPLAY; its screen number is in the same name.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    return hasExtension(connection, QByteArrayLiteral("XWAYLAND")) ||
           selectionHasOwner(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/ActiveWindow.h"

#include "platform/x11/X11Display.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace ActiveWindow {

namespace {

// The source of an activation request: 2 is a pager or taskbar acting for the user.
constexpr quint32 kSourcePager = 2;

// Deleter for the xcb replies, which the library allocates with malloc: holding each reply in a
// unique_ptr frees it on every return path.
struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

// Reads the root window's _NET_ACTIVE_WINDOW property, asking for at most one 32-bit item of type
// WINDOW; a missing connection, an atom that cannot be had, no reply, another type or format, or a
// value shorter than a window id all give 0.
quint32 current()
{
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return 0;
    const xcb_atom_t atom = X11Display::atom("_NET_ACTIVE_WINDOW");
    if (atom == XCB_ATOM_NONE)
        return 0;
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, X11Display::rootWindow(), atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
        return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool isOwn(quint32 id)
{
    if (id == 0)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow* window : windows) {
        // Only windows with a platform window are compared, since winId() on a window without one
        // would create it.
        if (window->handle() && window->winId() == id)
            return true;
    }
    return false;
}

bool isViewable(quint32 id)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || id == 0)
        return false;
    std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // With no error pointer passed, a destroyed or unknown id yields no reply and so counts as not
    // viewable.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void activate(quint32 id)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || id == 0)
        return;
    // Zero-initialised so the unused data fields are 0; data32[1] is the request's timestamp.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = X11Display::atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = kSourcePager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, as window managers expect EWMH client
    // messages; propagate is 0.
    xcb_send_event(c, 0, X11Display::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushed at once so the request leaves now, not at the toolkit's next flush.
    xcb_flush(c);
}

} // namespace ActiveWindow

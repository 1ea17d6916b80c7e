// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/WindowOrdering.h"

#include "platform/x11/X11Display.h"

#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace WindowOrdering {

namespace {

const char* const kTopMostProperty = "quorvinetTopMost";

struct X11Window
{
    xcb_connection_t* connection;
    xcb_window_t id;
    xcb_atom_t state;
    xcb_atom_t above;
    xcb_atom_t skipTaskbar;
    xcb_atom_t skipPager;
};

std::optional<X11Window> x11Window(QWidget* window)
{
    xcb_connection_t* connection = X11Display::connection();
    if (!connection)
        return std::nullopt;
    return X11Window{connection,
                     static_cast<xcb_window_t>(window->winId()),
                     X11Display::atom("_NET_WM_STATE"),
                     X11Display::atom("_NET_WM_STATE_ABOVE"),
                     X11Display::atom("_NET_WM_STATE_SKIP_TASKBAR"),
                     X11Display::atom("_NET_WM_STATE_SKIP_PAGER")};
}

// During a show event the widget already counts as visible, but its native window is not mapped yet.
bool isMapped(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->isVisible();
}

// Asks the window manager to add or remove states of a mapped window (EWMH _NET_WM_STATE message).
void requestStates(const X11Window& x, bool add, xcb_atom_t first, xcb_atom_t second = XCB_ATOM_NONE)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = x.id;
    event.type = x.state;
    event.data.data32[0] = add ? 1 : 0;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // from a normal application
    xcb_send_event(x.connection, 0, X11Display::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x.connection);
}

} // namespace

// Stacking is kept as EWMH state of our own rather than Qt's stays-on-top flag: Qt rewrites the whole
// state list whenever it sets that flag, dropping the taskbar states, and switching the flag on a
// QWidget re-creates the native window.
void setTopMost(QWidget* window, bool topMost)
{
    window->setProperty(kTopMostProperty, topMost);
    if (!isMapped(window))
        return; // applied with the other states before the window is mapped
    if (const auto x = x11Window(window))
        requestStates(*x, topMost, x->above);
}

bool isTopMost(const QWidget* window)
{
    return window->property(kTopMostProperty).toBool();
}

void keepOutOfTaskbar(QWidget* window)
{
    const auto x = x11Window(window);
    if (!x)
        return;
    if (isMapped(window)) {
        requestStates(*x, true, x->skipTaskbar, x->skipPager);
        return;
    }
    // Before mapping, the client owns _NET_WM_STATE and the window manager reads it when it maps.
    QList<xcb_atom_t> states{x->skipTaskbar, x->skipPager};
    if (isTopMost(window))
        states.append(x->above);
    xcb_change_property(x->connection, XCB_PROP_MODE_REPLACE, x->id, x->state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.constData());
    xcb_flush(x->connection);
}

} // namespace WindowOrdering

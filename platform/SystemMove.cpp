#include "platform/SystemMove.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace SystemMove {

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The EWMH move of _NET_WM_MOVERESIZE, and its source: a normal application.
constexpr uint32_t kMoveResizeMove = 8;
constexpr uint32_t kSourceApplication = 1;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Whether the window manager lists `atom` in _NET_SUPPORTED; asked afresh, as the manager may change.
bool supportedByWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom)
{
    const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    if (atom == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
        return false;
    constexpr uint32_t kMostAtoms = 4096;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, kMostAtoms), nullptr);
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    const bool found = std::find(atoms, atoms + count, atom) != atoms + count;
    std::free(reply);
    return found;
}

// Qt keeps each screen's top-left corner in both units and scales what lies beyond it.
QPoint toDevicePixels(const QWindow* window, const QPoint& point)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (QPointF(point - origin) * screen->devicePixelRatio()).toPoint();
}

} // namespace

bool leftButtonHeld()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || xcb_connection_has_error(connection))
        return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootOf(connection)), nullptr);
    if (!reply)
        return false;
    const bool held = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(reply);
    return held;
}

bool start(QWidget* window, const QPoint& pressedAt)
{
    xcb_connection_t* connection = x11Connection();
    QWindow* handle = window ? window->windowHandle() : nullptr;
    // A click already over is no drag: the window manager would take the pointer for a move after the
    // release it waits for, and keep the pointer and the keyboard until the next click.
    if (!connection || xcb_connection_has_error(connection) || !handle || !handle->isVisible() ||
        !leftButtonHeld())
        return false;
    const xcb_window_t root = rootOf(connection);
    const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
    if (!supportedByWindowManager(connection, root, moveResize))
        return false;
    // From the place of the press, not of the pointer now: a move made before the window manager took
    // over still counts, and the point pressed stays under the pointer.
    const QPoint device = toDevicePixels(handle, pressedAt);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(handle->winId());
    event.type = moveResize;
    event.data.data32[0] = static_cast<uint32_t>(device.x());
    event.data.data32[1] = static_cast<uint32_t>(device.y());
    event.data.data32[2] = kMoveResizeMove;
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = kSourceApplication;
    // The press holds the pointer for this window; the window manager can only take it once it is free.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

std::optional<QPoint> placeOnScreen(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!connection || xcb_connection_has_error(connection) || !handle || !handle->handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint device(reply->dst_x, reply->dst_y);
    std::free(reply);
    // Qt keeps each screen's top-left corner in both units and scales what lies beyond it.
    const QScreen* screen = handle->screen();
    if (!screen)
        return device;
    const QPoint origin = screen->geometry().topLeft();
    const QPointF scaled = QPointF(device - origin) / screen->devicePixelRatio();
    return origin + scaled.toPoint();
}

} // namespace SystemMove

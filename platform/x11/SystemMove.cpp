// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/SystemMove.h"

#include "platform/x11/WindowOrdering.h"
#include "platform/x11/X11Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace SystemMove {

namespace {

// Qt keeps each screen's top-left corner in both units and scales what lies beyond it, each screen by
// its own ratio: a point is converted by the screen it lies on, not by the one the window was last on.
QPoint fromDevicePixels(const QWindow* window, const QPoint& device)
{
    const QScreen* on = window->screen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        if (QRect(logical.topLeft(), logical.size() * screen->devicePixelRatio()).contains(device)) {
            on = screen;
            break;
        }
    }
    if (!on)
        return device;
    const QPoint origin = on->geometry().topLeft();
    return origin + (QPointF(device - origin) / on->devicePixelRatio()).toPoint();
}

} // namespace

bool leftButtonHeld()
{
    xcb_connection_t* connection = X11Display::connection();
    if (!connection)
        return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Display::rootWindow()), nullptr);
    if (!reply)
        return false;
    const bool held = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(reply);
    return held;
}

bool start(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    // A click already over is no drag: the window manager would take the pointer for a move after the
    // release it waits for, and keep the pointer and the keyboard until the next click.
    // A window manager that refuses to move the window (openbox and mutter, for a dock) would take the
    // pointer and move nothing: the window moves itself instead.
    return handle && handle->isVisible() && leftButtonHeld() && !WindowOrdering::managerRefusesMove(window) &&
           handle->startSystemMove();
}

std::optional<QPoint> placeOnScreen(QWidget* window)
{
    xcb_connection_t* connection = X11Display::connection();
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!connection || !handle || !handle->handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, X11Display::rootWindow(), 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint device(reply->dst_x, reply->dst_y);
    std::free(reply);
    return fromDevicePixels(handle, device);
}

} // namespace SystemMove

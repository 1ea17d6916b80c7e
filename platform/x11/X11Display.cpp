// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QVarLengthArray>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

// Last: its macros (None, Bool, Status) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace X11Display {

namespace {

QNativeInterface::QX11Application* qtX11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

// More atoms than one window's states and types are seldom asked for at once.
constexpr int kTypicalBatch = 32;

// The atoms asked for so far, valid for the connection they were asked on.
struct AtomCache
{
    xcb_connection_t* connection = nullptr;
    QHash<QByteArray, xcb_atom_t> atoms;
};

AtomCache& atomCache()
{
    static AtomCache cache;
    return cache;
}

} // namespace

xcb_connection_t* connection()
{
    QNativeInterface::QX11Application* x11 = qtX11();
    xcb_connection_t* qtConnection = x11 ? x11->connection() : nullptr;
    if (!qtConnection || xcb_connection_has_error(qtConnection))
        return nullptr;
    return qtConnection;
}

int screenNumber()
{
    // Qt opens the display through Xlib, whose default screen is the one the display's name chose.
    QNativeInterface::QX11Application* x11 = qtX11();
    Display* display = x11 ? x11->display() : nullptr;
    return display && connection() ? XDefaultScreen(display) : 0;
}

xcb_window_t rootWindow()
{
    xcb_connection_t* x = connection();
    if (!x)
        return XCB_WINDOW_NONE;
    int skip = screenNumber();
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(x)); screen.rem; xcb_screen_next(&screen)) {
        if (skip-- == 0)
            return screen.data->root;
    }
    return XCB_WINDOW_NONE;
}

xcb_atom_t atom(const char* name)
{
    xcb_atom_t found = XCB_ATOM_NONE;
    atoms(std::span(&name, 1), std::span(&found, 1));
    return found;
}

void atoms(std::span<const char* const> names, std::span<xcb_atom_t> found)
{
    Q_ASSERT(found.size() >= names.size());
    std::fill(found.begin(), found.end(), xcb_atom_t{XCB_ATOM_NONE});
    xcb_connection_t* x = connection();
    if (!x)
        return;
    AtomCache& cache = atomCache();
    if (cache.connection != x) {
        cache.connection = x;
        cache.atoms.clear();
    }
    // Every request out before the first answer is awaited.
    QVarLengthArray<std::pair<size_t, xcb_intern_atom_cookie_t>, kTypicalBatch> asked;
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray key = QByteArray::fromRawData(names[i], qstrlen(names[i]));
        if (const auto known = cache.atoms.constFind(key); known != cache.atoms.cend())
            found[i] = *known;
        else
            asked.append({i, xcb_intern_atom(x, 0, static_cast<uint16_t>(key.size()), key.constData())});
    }
    for (const auto& [i, cookie] : asked) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, cookie, nullptr);
        if (!reply)
            continue;
        found[i] = reply->atom;
        cache.atoms.insert(QByteArray(names[i]), reply->atom);
        std::free(reply);
    }
}

xcb_connection_t* openAnother()
{
    // The name Xlib opened for Qt: the -display argument, or DISPLAY as it was when Qt started. Without
    // it there is no telling which display Qt is on, and no guess is safe.
    QNativeInterface::QX11Application* x11 = qtX11();
    Display* display = x11 && connection() ? x11->display() : nullptr;
    if (!display)
        return nullptr;
    xcb_connection_t* another = xcb_connect(XDisplayString(display), nullptr);
    if (xcb_connection_has_error(another)) {
        xcb_disconnect(another);
        return nullptr;
    }
    return another;
}

} // namespace X11Display

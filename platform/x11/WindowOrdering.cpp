// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/WindowOrdering.h"

#include "platform/x11/X11Display.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <poll.h>
#include <xcb/xcb.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <memory>
#include <optional>

// What each window manager does with the clock, measured under Xvfb with Debian 12's openbox 3.6,
// xfwm4 4.18, icewm 3.3, mutter 43 (--x11) and kwin_x11 5.27, and the hints chosen from it.
//
//   every workspace   openbox, icewm, mutter and kwin honour _NET_WM_DESKTOP = 0xFFFFFFFF set before
//                     the map; xfwm4 ignores it and honours _NET_WM_STATE_STICKY: both are set. The
//                     other windows get the current workspace before their map, or a window manager
//                     puts a dialog of a window on all workspaces on all of them too.
//   Show Desktop      openbox, icewm and mutter hide every window but those of type DOCK or DESKTOP.
//                     DESKTOP lies under everything, so there the clock is a DOCK: openbox and icewm
//                     put a dock in the upper layer, and a dock that also asks for
//                     _NET_WM_STATE_BELOW among the normal windows, under an active maximised one.
//                     So OnTop=1 is a plain dock there and OnTop=0 a dock with BELOW. xfwm4 keeps a
//                     sticky window that skips the taskbar through Show Desktop, and kwin without
//                     Plasma's desktop window hides nothing: there the clock stays a NORMAL window,
//                     with ABOVE for OnTop=1. kwin would keep a dock above Plasma's desktop too, but
//                     gives a dock no focus at all (neither a click nor _NET_ACTIVE_WINDOW reach it),
//                     and the clock's keys need the focus.
//   moving            openbox and mutter give a dock no move function and refuse _NET_WM_MOVERESIZE
//                     for it (the window's _NET_WM_ALLOWED_ACTIONS lacks MOVE), but honour the
//                     dock's own configure requests: there the clock moves itself by its face.
//   closing           openbox gives a dock no close function either (it refuses _NET_CLOSE_WINDOW);
//                     the clock's "Exit", signals and the session end it.
//   focus             mutter does not focus a dock on a click; the clock asks for the focus itself
//                     (_NET_ACTIVE_WINDOW), which openbox, icewm and mutter grant a dock.
//   switchers         docks are in no taskbar, pager or Alt+Tab list. A normal window is kept out
//                     of taskbars and pagers by SKIP_TASKBAR and SKIP_PAGER; kwin lists it in Alt+Tab
//                     unless it also has _KDE_NET_WM_STATE_SKIP_SWITCHER.
//   minimise          a dock cannot be minimised on openbox, icewm or mutter; a normal window can, and
//                     _NET_ACTIVE_WINDOW from the program brings it back on every one of them.
//   replaced          a window manager that starts after the clock or replaces another reads these
//                     hints from the window as it finds it; the clock's kind (DOCK or NORMAL) follows
//                     the new one after a new map. xfwm4 4.18 --replace fails with an X error where a
//                     window has an icon pixmap (xlogo's), the clock or not.
namespace WindowOrdering {

namespace {

const char* const kTopMostProperty = "quorvinetTopMost";
const char* const kEveryWorkspaceProperty = "quorvinetEveryWorkspace";
constexpr uint32_t kAllWorkspaces = 0xFFFFFFFF;
// How long the X server may take to report the time of a request, before the request goes without it.
constexpr int kServerTimeWaitMs = 500;
// _NET_ACTIVE_WINDOW and _NET_WM_STATE requests sent on behalf of a user's action.
constexpr uint32_t kSourceApplication = 1;

struct Atoms
{
    xcb_atom_t state, above, below, sticky, skipTaskbar, skipPager, skipSwitcher, hidden;
    xcb_atom_t desktop, currentDesktop, windowType, typeDock, typeNormal;
    xcb_atom_t activeWindow, allowedActions, actionMove, supportingWmCheck, wmName, utf8String;
};

// In the order of Atoms' members.
constexpr std::array kAtomNames{"_NET_WM_STATE",
                                "_NET_WM_STATE_ABOVE",
                                "_NET_WM_STATE_BELOW",
                                "_NET_WM_STATE_STICKY",
                                "_NET_WM_STATE_SKIP_TASKBAR",
                                "_NET_WM_STATE_SKIP_PAGER",
                                "_KDE_NET_WM_STATE_SKIP_SWITCHER",
                                "_NET_WM_STATE_HIDDEN",
                                "_NET_WM_DESKTOP",
                                "_NET_CURRENT_DESKTOP",
                                "_NET_WM_WINDOW_TYPE",
                                "_NET_WM_WINDOW_TYPE_DOCK",
                                "_NET_WM_WINDOW_TYPE_NORMAL",
                                "_NET_ACTIVE_WINDOW",
                                "_NET_WM_ALLOWED_ACTIONS",
                                "_NET_WM_ACTION_MOVE",
                                "_NET_SUPPORTING_WM_CHECK",
                                "_NET_WM_NAME",
                                "UTF8_STRING"};
static_assert(sizeof(Atoms) == kAtomNames.size() * sizeof(xcb_atom_t));

// All asked of the server together the first time, then known to the display's cache.
Atoms atoms()
{
    std::array<xcb_atom_t, kAtomNames.size()> found{};
    X11Display::atoms(kAtomNames, found);
    return std::bit_cast<Atoms>(found);
}

struct PropertyFree
{
    void operator()(xcb_get_property_reply_t* reply) const { std::free(reply); }
};
using Property = std::unique_ptr<xcb_get_property_reply_t, PropertyFree>;

Property readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      uint32_t length = 1024)
{
    return Property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, length), nullptr));
}

std::optional<uint32_t> readCardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type)
{
    const Property reply = readProperty(c, window, property, type, 1);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// The name the running window manager gives itself on its check window; empty when none runs.
QString windowManagerName(xcb_connection_t* c)
{
    const Atoms a = atoms();
    const auto check = readCardinal(c, X11Display::rootWindow(), a.supportingWmCheck, XCB_ATOM_WINDOW);
    if (!check)
        return {};
    const Property name = readProperty(c, *check, a.wmName, a.utf8String);
    if (!name)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

bool isDockManager(const QString& name)
{
    for (const char* manager : {"Openbox", "IceWM", "Mutter", "GNOME Shell"}) {
        if (name.startsWith(QLatin1String(manager), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// During a show event the widget already counts as visible, but its native window is not mapped yet.
bool isMapped(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->isVisible();
}

xcb_window_t idOf(QWidget* window)
{
    return static_cast<xcb_window_t>(window->winId());
}

void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (const uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, 0, X11Display::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// Asks the window manager to add or remove states of a mapped window (EWMH _NET_WM_STATE message).
void requestStates(xcb_connection_t* c, xcb_window_t window, bool add, xcb_atom_t first,
                   xcb_atom_t second = XCB_ATOM_NONE)
{
    sendToRoot(c, window, atoms().state, {add ? 1U : 0U, first, second, kSourceApplication});
}

// The X server's time now, read from the report of a property change on a window of a connection of
// its own (the program's connection delivers its events to Qt). A window manager weighs a request
// for the focus by it against the last input it saw; the request follows the user's last input.
xcb_timestamp_t serverTime()
{
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    xcb_connection_t* c = X11Display::openAnother();
    if (!c)
        return time;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, X11Display::rootWindow(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
    while (time == XCB_CURRENT_TIME) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (::poll(&wait, 1, kServerTimeWaitMs) <= 0)
                break;
            continue;
        }
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
    }
    xcb_disconnect(c);
    return time;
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
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return;
    const Atoms a = atoms();
    // A dock is above the normal windows unless it asks to be below; a normal window the other way.
    const bool dock = window->property(kEveryWorkspaceProperty).toBool() && clockIsDock();
    requestStates(c, idOf(window), false, topMost ? a.below : a.above);
    if (topMost || dock)
        requestStates(c, idOf(window), true, topMost ? a.above : a.below);
}

bool isTopMost(const QWidget* window)
{
    return window->property(kTopMostProperty).toBool();
}

void keepOnEveryWorkspace(QWidget* window)
{
    window->setProperty(kEveryWorkspaceProperty, true);
}

bool clockIsDock()
{
    // mutter --replace has the window manager it replaces delete the check window as it goes: until a
    // window manager names itself again, the last one that did stands.
    static bool lastKnown = false;
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return false;
    if (const QString name = windowManagerName(c); !name.isEmpty())
        lastKnown = isDockManager(name);
    return lastKnown;
}

void keepOutOfTaskbar(QWidget* window)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return;
    const Atoms a = atoms();
    const xcb_window_t id = idOf(window);
    const bool everyWorkspace = window->property(kEveryWorkspaceProperty).toBool();
    if (isMapped(window)) {
        requestStates(c, id, true, a.skipTaskbar, a.skipPager);
        requestStates(c, id, true, a.skipSwitcher, everyWorkspace ? a.sticky : xcb_atom_t{XCB_ATOM_NONE});
        if (everyWorkspace)
            sendToRoot(c, id, a.desktop, {kAllWorkspaces, kSourceApplication});
        return;
    }
    // Before mapping, the client owns these properties and the window manager reads them when it maps.
    QList<xcb_atom_t> states{a.skipTaskbar, a.skipPager, a.skipSwitcher};
    const bool dock = everyWorkspace && clockIsDock();
    if (isTopMost(window))
        states.append(a.above);
    else if (dock)
        states.append(a.below);
    if (everyWorkspace) {
        states.append(a.sticky);
        const xcb_atom_t type = dock ? a.typeDock : a.typeNormal;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.windowType, XCB_ATOM_ATOM, 32, 1, &type);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.desktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllWorkspaces);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.constData());
    xcb_flush(c);
    if (!everyWorkspace)
        openOnCurrentWorkspace(window);
}

void openOnCurrentWorkspace(QWidget* window)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || isMapped(window) || window->property(kEveryWorkspaceProperty).toBool())
        return;
    const Atoms a = atoms();
    const auto current = readCardinal(c, X11Display::rootWindow(), a.currentDesktop, XCB_ATOM_CARDINAL);
    if (!current)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, idOf(window), a.desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &*current);
    xcb_flush(c);
}

void activate(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    // Qt's own request carries the time of the last event the program received, which a window manager
    // that prevents focus stealing takes for older than the user's last input, and refuses.
    window->activateWindow();
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return;
    const QWidget* active = QApplication::activeWindow();
    const xcb_window_t current = active && active != window ? static_cast<xcb_window_t>(active->winId()) : 0;
    sendToRoot(c, idOf(window), atoms().activeWindow, {kSourceApplication, serverTime(), current});
}

bool managerRefusesMove(QWidget* window)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || !window->windowHandle())
        return false;
    const Atoms a = atoms();
    const Property allowed = readProperty(c, idOf(window), a.allowedActions, XCB_ATOM_ATOM);
    const int count = allowed ? xcb_get_property_value_length(allowed.get()) / 4 : 0;
    if (count == 0)
        return false; // a window manager that does not say lets the move be asked for
    const auto* actions = static_cast<const xcb_atom_t*>(xcb_get_property_value(allowed.get()));
    return std::find(actions, actions + count, a.actionMove) == actions + count;
}

} // namespace WindowOrdering

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/DesktopClockKeeper.h"

#include "platform/x11/WindowOrdering.h"
#include "platform/x11/X11Display.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace {

// A window manager that replaces another sets its check window first and takes the windows over in
// the next moments; the hints are asserted again once that is done.
constexpr int kSettleMs = 700;
// A window mapped again before the window manager has withdrawn it may be lost between the two; how
// often and how many times its withdrawal is looked for.
constexpr int kWithdrawPollMs = 50;
constexpr int kWithdrawTries = 40;
constexpr uint32_t kWithdrawnState = 0;

} // namespace

DesktopClockKeeper::DesktopClockKeeper(QWidget* clock)
    : QObject(clock)
    , m_clock(clock)
{
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &DesktopClockKeeper::reassert);
    clock->installEventFilter(this);
    m_dockApplied = WindowOrdering::clockIsDock();

    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return;
    const std::array<const char*, 2> names{"_NET_SUPPORTING_WM_CHECK", "_NET_NUMBER_OF_DESKTOPS"};
    std::array<xcb_atom_t, names.size()> found{};
    X11Display::atoms(names, found);
    m_wmCheckAtom = found[0];
    m_desktopsAtom = found[1];
    // The root's property changes tell of a new window manager; added to what the program's connection
    // already hears of the root, not in place of it.
    const xcb_window_t root = X11Display::rootWindow();
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DesktopClockKeeper::~DesktopClockKeeper()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DesktopClockKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->atom == m_wmCheckAtom || change->atom == m_desktopsAtom)
        m_settle->start();
    return false;
}

bool DesktopClockKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The native window exists once the clock is shown; its mouse events come before any widget's.
    if (watched == m_clock && event->type() == QEvent::Show && m_clock->windowHandle())
        m_clock->windowHandle()->installEventFilter(this);
    // openbox and mutter hand a dock the focus only when it asks: a click on the face is the user
    // asking, and it asks as the second start does.
    if (m_clock && watched == m_clock->windowHandle() && event->type() == QEvent::MouseButtonPress &&
        m_dockApplied && !m_clock->isActiveWindow())
        WindowOrdering::activate(m_clock);
    return QObject::eventFilter(watched, event);
}

void DesktopClockKeeper::reassert()
{
    if (!m_clock || !m_clock->isVisible() || m_clock->isMinimized())
        return;
    const bool dock = WindowOrdering::clockIsDock();
    if (dock != m_dockApplied) {
        // The kind of window is read by a window manager when the window is mapped: mapped anew, with
        // the place it has.
        m_dockApplied = dock;
        m_clock->hide();
        m_withdrawWait = kWithdrawTries;
        QTimer::singleShot(kWithdrawPollMs, this, &DesktopClockKeeper::mapWhenWithdrawn);
        return;
    }
    WindowOrdering::keepOutOfTaskbar(m_clock);
    WindowOrdering::setTopMost(m_clock, WindowOrdering::isTopMost(m_clock));
}

void DesktopClockKeeper::mapWhenWithdrawn()
{
    if (!m_clock || m_clock->isVisible())
        return;
    if (--m_withdrawWait > 0 && !isWithdrawn()) {
        QTimer::singleShot(kWithdrawPollMs, this, &DesktopClockKeeper::mapWhenWithdrawn);
        return;
    }
    m_clock->show();
}

// ICCCM: the window manager says a window is withdrawn by removing its WM_STATE or setting it so.
bool DesktopClockKeeper::isWithdrawn() const
{
    xcb_connection_t* c = X11Display::connection();
    if (!c || !m_clock->windowHandle())
        return true;
    const xcb_atom_t wmState = X11Display::atom("WM_STATE");
    const auto id = static_cast<xcb_window_t>(m_clock->winId());
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, wmState, wmState, 0, 1), nullptr);
    const bool withdrawn = !reply || xcb_get_property_value_length(reply) < 4 ||
                           *static_cast<const uint32_t*>(xcb_get_property_value(reply)) == kWithdrawnState;
    std::free(reply);
    return withdrawn;
}

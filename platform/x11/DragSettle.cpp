// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/DragSettle.h"

#include "platform/x11/SystemMove.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long the window rests after the window manager's last move before the drag counts as over, and
// how often the pointer's button is looked at meanwhile.
constexpr int kDragSettleMs = 100;

} // namespace

DragSettle::DragSettle(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kDragSettleMs);
    connect(m_settle, &QTimer::timeout, this, &DragSettle::settle);
}

bool DragSettle::begin()
{
    m_systemMove = SystemMove::start(m_window);
    m_movedByManager = m_systemMove;
    if (m_systemMove)
        m_settle->start();
    return m_systemMove;
}

void DragSettle::end()
{
    m_systemMove = false;
    if (m_watched)
        m_settle->start();
}

QPoint DragSettle::restingPlace()
{
    const QPoint place = placeOnScreen();
    if (m_movedByManager && place != m_window->pos())
        m_window->move(place);
    return place;
}

QPoint DragSettle::placeOnScreen() const
{
    // Asked of the display server: Qt's own idea is the place last asked for until the window manager
    // says otherwise, and some move the window without a word.
    return SystemMove::placeOnScreen(m_window).value_or(m_window->pos());
}

void DragSettle::watch()
{
    QWindow* window = m_window->windowHandle();
    if (!window || window == m_watched)
        return;
    m_watched = window;
    // Emitted for what the window system reports, not for a move the window asks for.
    connect(window, &QWindow::xChanged, this, &DragSettle::placeReported);
    connect(window, &QWindow::yChanged, this, &DragSettle::placeReported);
}

void DragSettle::settle()
{
    // The window manager's move ends with the button's release, which it keeps to itself: the button
    // is looked at until it is up and the window has rested.
    if (m_systemMove && SystemMove::leftButtonHeld()) {
        m_settle->start();
        return;
    }
    emit cameToRest(restingPlace());
}

void DragSettle::placeReported()
{
    // Still moving: the drag is over only once the window rests.
    if (m_settle->isActive())
        m_settle->start();
}

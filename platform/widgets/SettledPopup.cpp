// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SettledPopup.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

SettledPopup::SettledPopup(QObject* parent)
    : QObject(parent)
{}

bool SettledPopup::focusLossPending()
{
    // With no focused window at all (after a menu has closed, say) Qt has nothing left to take away.
    const QWindow* focused = QGuiApplication::focusWindow();
    return QGuiApplication::applicationState() == Qt::ApplicationActive && focused && !focused->isVisible();
}

void SettledPopup::popup(QMenu* menu, const QPoint& at)
{
    delete m_waiting;
    if (!focusLossPending()) {
        menu->popup(at);
        return;
    }
    auto* waiting = new QObject(this);
    m_waiting = waiting;
    // Whichever comes first opens the menu; the other finds nothing waiting.
    const auto open = [this, waiting, menu = QPointer<QMenu>(menu), at] {
        if (m_waiting != waiting)
            return;
        m_waiting = nullptr;
        waiting->deleteLater();
        if (menu)
            menu->popup(at);
    };
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, waiting, open);
    QTimer::singleShot(kLongestWaitMs, waiting, open);
}

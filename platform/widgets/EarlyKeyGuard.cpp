// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/EarlyKeyGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

EarlyKeyGuard::EarlyKeyGuard(QWidget* window, int guardMs)
    : QObject(window)
    , m_window(window)
    , m_guardMs(guardMs)
{
    // The application sees a key before the focused button does, and before the window's shortcuts.
    QCoreApplication::instance()->installEventFilter(this);
    if (window->isActiveWindow())
        m_sinceActive.start();
}

EarlyKeyGuard::~EarlyKeyGuard()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool EarlyKeyGuard::inWindow(QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && m_window && (widget == m_window || m_window->isAncestorOf(widget));
}

bool EarlyKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched == m_window && !m_sinceActive.isValid()) {
        // Keys come only once the window has the focus: that is when the user can first see it.
        m_sinceActive.start();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!inWindow(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool early = !m_sinceActive.isValid() || m_sinceActive.elapsed() < m_guardMs;
    // The shortcut check comes first: an early key is taken from it too, and then not pressed.
    if (type != QEvent::KeyRelease && !key->isAutoRepeat() && early)
        m_heldBack.insert(key->key());
    if (!m_heldBack.contains(key->key()))
        return false;
    if (type == QEvent::KeyRelease && !key->isAutoRepeat())
        m_heldBack.remove(key->key());
    event->accept();
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FocusReturn.h"

#include "platform/x11/ActiveWindow.h"

#include <QApplication>
#include <QWindow>

FocusReturn::FocusReturn(QWidget* fallback)
    : m_previous(QApplication::activeWindow())
    , m_fallback(fallback ? fallback->window() : nullptr)
{
    if (const quint32 active = ActiveWindow::current(); active != 0 && !ActiveWindow::isOwn(active))
        m_otherWindow = active;
    // Only those shown now: one shown later (the list again, a box) comes with what this waits for.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            m_earlierWindows.append(window);
    }
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &m_watch,
                     [this](QWindow* window) { focusWindowChanged(window); });
}

FocusReturn::~FocusReturn()
{
    restore();
}

void FocusReturn::focusWindowChanged(QWindow* window)
{
    if (!window || m_restored)
        return;
    const QWindow* previous = m_previous ? m_previous->windowHandle() : nullptr;
    if (window != previous && m_earlierWindows.contains(window))
        m_movedToOwn = true;
}

bool FocusReturn::userMovedFocus() const
{
    if (m_movedToOwn)
        return true;
    // Another program's window active now that is not the one that had the focus: the user went there.
    // (The box that has just closed may still be named active; it is no longer shown.)
    const quint32 active = ActiveWindow::current();
    return active != 0 && active != m_otherWindow && !ActiveWindow::isOwn(active) &&
           ActiveWindow::isViewable(active);
}

QWidget* FocusReturn::target() const
{
    if (m_otherWindow != 0 && ActiveWindow::isViewable(m_otherWindow))
        return nullptr;
    if (m_previous && m_previous->isVisible())
        return m_previous;
    if (m_fallback && m_fallback->isVisible())
        return m_fallback;
    return nullptr;
}

void FocusReturn::restore()
{
    if (userMovedFocus()) {
        m_restored = true;
        return;
    }
    m_restored = true;
    if (m_otherWindow != 0 && ActiveWindow::isViewable(m_otherWindow)) {
        ActiveWindow::activate(m_otherWindow);
        return;
    }
    QWidget* window = target();
    // Asked even when Qt counts the window active still: the window manager may have let the focus go.
    if (window)
        window->activateWindow();
}

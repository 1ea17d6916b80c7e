// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FocusReturn.h"

#include <QApplication>

FocusReturn::FocusReturn(QWidget* fallback)
    : m_previous(QApplication::activeWindow())
    , m_fallback(fallback ? fallback->window() : nullptr)
{}

FocusReturn::~FocusReturn()
{
    restore();
}

QWidget* FocusReturn::target() const
{
    if (m_previous && m_previous->isVisible())
        return m_previous;
    if (m_fallback && m_fallback->isVisible())
        return m_fallback;
    return nullptr;
}

void FocusReturn::restore()
{
    QWidget* window = target();
    // Asked even when Qt counts the window active still: the window manager may have let the focus go.
    if (window)
        window->activateWindow();
}

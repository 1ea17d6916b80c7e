// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SlidingPanel.h"

#include <QPainter>

SlidingPanel::SlidingPanel(QColor background, QWidget* parent)
    : QFrame(parent)
    , m_background(background)
{
    setAutoFillBackground(false);
}

void SlidingPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
    }
    QFrame::paintEvent(event);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SlidingPanel.h"

#include "alarms/Twips.h"

#include <QPainter>

namespace {

// The stop of the slide down and the size of one step, in twips.
constexpr double kDownStop = 1800;
constexpr double kStep = 190;

} // namespace

SlidingPanel::SlidingPanel(QColor background, QWidget* parent)
    : QFrame(parent)
    , m_background(background)
{
    setAutoFillBackground(false);
}

bool SlidingPanel::stepDown()
{
    moveTop(m_top + kStep);
    return m_top >= kDownStop;
}

bool SlidingPanel::stepUp()
{
    moveTop(m_top - kStep);
    return m_top <= kRestTop;
}

void SlidingPanel::moveTop(double top)
{
    m_top = top;
    move(x(), Twips::toPixelsY(top));
}

void SlidingPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
    }
    QFrame::paintEvent(event);
}

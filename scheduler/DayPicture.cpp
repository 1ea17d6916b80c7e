// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/DayPicture.h"

#include "alarms/Twips.h"

#include <QPainter>

DayPicture::DayPicture(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
}

void DayPicture::setMarks(QList<CalendarMark> marks)
{
    m_marks = std::move(marks);
    update();
}

void DayPicture::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    // The marks count from the inner corner of the box, inside its border.
    const QPointF origin = contentsRect().topLeft();
    for (const CalendarMark& mark : m_marks) {
        const QPointF centre(mark.x / Twips::kPerPixelX, mark.y / Twips::kPerPixelY);
        const double rx = mark.radius / Twips::kPerPixelX;
        painter.drawEllipse(origin + centre, rx, rx * mark.aspect * Twips::kPerPixelX / Twips::kPerPixelY);
    }
}

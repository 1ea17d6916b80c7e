// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/DayPicture.h"

#include "alarms/Twips.h"

#include <QPainter>

// The calendar's paper colour, set as the frame's palette background and used by the window's
// style sheet.
const QColor DayPicture::kPaper(0xef, 0xef, 0xef);
const QColor DayPicture::kInk(0, 0, 0);
const QColor DayPicture::kRing(0xff, 0, 0);

DayPicture::DayPicture(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, kPaper);
    paper.setColor(QPalette::WindowText, kInk);
    // The palette colours fill the box under the transparent calendar label only because auto-fill
    // is on.
    setPalette(paper);
    setAutoFillBackground(true);
}

void DayPicture::setMarks(QList<CalendarMark> marks)
{
    m_marks = std::move(marks);
    update();
}

void DayPicture::paintEvent(QPaintEvent* event)
{
    // The base frame draws the sunken border first, so the rings are painted over it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kRing, 1));
    painter.setBrush(Qt::NoBrush);
    // The marks count from the inner corner of the box, inside its border.
    const QPointF origin = contentsRect().topLeft();
    for (const CalendarMark& mark : m_marks) {
        // Mark coordinates are twips; dividing by Twips::kPerPixelX and kPerPixelY gives pixels.
        const QPointF centre(mark.x / Twips::kPerPixelX, mark.y / Twips::kPerPixelY);
        const double rx = mark.radius / Twips::kPerPixelX;
        // The vertical radius works out to radius * aspect / kPerPixelY, i.e. the twip height of
        // the ring converted on the vertical scale.
        painter.drawEllipse(origin + centre, rx, rx * mark.aspect * Twips::kPerPixelX / Twips::kPerPixelY);
    }
}

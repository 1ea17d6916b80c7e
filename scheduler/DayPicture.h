// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scheduler/EventDetails.h"

#include <QColor>
#include <QFrame>
#include <QList>

// The calendar box of the details panel: a sunken box on which the rings of an event's days are drawn
// in red, under the transparent label that holds the calendar text.
class DayPicture : public QFrame
{
    Q_OBJECT
public:
    explicit DayPicture(QWidget* parent = nullptr);

    void setMarks(QList<CalendarMark> marks);
    void clearMarks() { setMarks({}); }

    // The calendar's own colours: its paper, its text and its rings (3.5:1 against the paper).
    static const QColor kPaper;
    static const QColor kInk;
    static const QColor kRing;
    const QList<CalendarMark>& marks() const { return m_marks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<CalendarMark> m_marks;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// What the details panel beside the list shows for one event: the recurrence text and a small
// calendar of names or day numbers in which the event's days are ringed.

// The recurrence texts, by RepeatMode 0, 1 and 2.
QString everyDayText();
QString weekDaysText();
QString monthDaysText();

// The recurrence in words, for a screen reader, which cannot see the rings of the calendar: "every
// day", "on Monday, Friday", "on days 1, 15 of the month"; days in order, each once, those outside the
// mode left out. Weekday names are English, as the rest of the window.
QString recurrenceDescription(const AlarmRecord& record);

// The full weekday names of the locale, Monday first, each with its first letter upper-cased.
QStringList weekdayNames(const QLocale& locale);

// The calendar texts, lines joined by "\r\n": the seven weekday names, or the days of the month in
// four columns of eight lines (days r, r+8, r+16, r+24 on line r).
QString weekCalendarText(const QLocale& locale);
QString monthCalendarText();

// One ring of the calendar in twips of the calendar box: the outline of an ellipse around `centre`
// whose vertical radius is `radius` times `aspect`.
struct CalendarMark
{
    int x = 0;
    int y = 0;
    int radius = 0;
    double aspect = 1.0;

    friend bool operator==(const CalendarMark&, const CalendarMark&) = default;
};

// The rings of an event's days in stored order: a flat ring across a weekday name, or a small one
// around a day number. Days that do not exist in the mode are ringed all the same, outside the text.
// No rings for an every-day event.
QList<CalendarMark> calendarMarks(const AlarmRecord& record);

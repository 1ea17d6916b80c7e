// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/EventDetails.h"

#include "alarms/AlarmCodes.h"
#include "alarms/Twips.h"

#include <algorithm>
#include <cmath>

namespace {

// Joins the lines of both calendar texts.
const QString kLineBreak = QStringLiteral("\r\n");

// Geometry of the rings, in twips. The weekday names are 1470 / 7 twips apart; the month grid has
// columns 1250 / 3 twips apart and the same line spacing.
constexpr int kWeekCentreX = 820;
constexpr int kWeekTop = 110;
constexpr int kWeekRadius = 710;
constexpr double kWeekAspect = 0.15;
constexpr int kMonthLeft = 305;
constexpr int kMonthTop = 100;
constexpr int kMonthRadius = 150;
constexpr double kMonthAspect = 0.7;
// Line spacing: 1470 / 7 = 210 twips between weekday names and between month rows.
constexpr double kLineSpacing = 1470.0 / 7;
// Column spacing: 1250 / 3 ≈ 416.67 twips, so column 2 sits round(833.33) = 833 twips right of
// column 0.
constexpr double kColumnSpacing = 1250.0 / 3;
// Four columns of eight cover days 1 to 31.
constexpr int kDaysPerColumn = 8;

int rounded(double value)
{
    // Passes the value through Twips::roundHalfEven, then casts it to int.
    return static_cast<int>(Twips::roundHalfEven(value));
}

} // namespace

QString everyDayText()
{
    return QStringLiteral("Everyday");
}

QString weekDaysText()
{
    return QStringLiteral("On week day");
}

QString monthDaysText()
{
    return QStringLiteral("On month day");
}

QString recurrenceDescription(const AlarmRecord& record)
{
    const int mode = record.repeatModeNumber();
    if (mode == AlarmRepeat::EveryDay)
        return QStringLiteral("every day");
    if (mode != AlarmRepeat::WeekDays && mode != AlarmRepeat::MonthDays)
        return {};
    // Days outside 1..last are left out, and the contains check keeps each day once.
    const int last = mode == AlarmRepeat::WeekDays ? 7 : 31;
    QList<quint8> days;
    for (const quint8 day : record.Days) {
        if (day >= 1 && day <= last && !days.contains(day))
            days << day;
    }
    // Sorting makes the text ascending whatever order the days are stored in.
    std::sort(days.begin(), days.end());
    // English day names use Qt's numbering: 1 is Monday and 7 is Sunday.
    const QLocale english(QLocale::English);
    QStringList names;
    for (const quint8 day : days)
        names << (mode == AlarmRepeat::WeekDays ? english.dayName(day, QLocale::LongFormat)
                                                : QString::number(day));
    if (mode == AlarmRepeat::WeekDays)
        return names.isEmpty() ? QStringLiteral("on no day of the week")
                               : QStringLiteral("on %1").arg(names.join(QStringLiteral(", ")));
    if (names.isEmpty())
        return QStringLiteral("on no day of the month");
    // For example, stored days {15, 1, 15} give "on days 1, 15 of the month".
    return QStringLiteral("on %1 %2 of the month")
        .arg(names.size() == 1 ? QStringLiteral("day") : QStringLiteral("days"),
             names.join(QStringLiteral(", ")));
}

QStringList weekdayNames(const QLocale& locale)
{
    QStringList names;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        QString name = locale.dayName(day, QLocale::LongFormat);
        // Only the first character is upper-cased; an empty name stays empty, so the list still
        // has seven entries.
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        names << name;
    }
    return names;
}

QString weekCalendarText(const QLocale& locale)
{
    return weekdayNames(locale).join(kLineBreak);
}

QString monthCalendarText()
{
    QStringList lines;
    for (int row = 1; row <= kDaysPerColumn; ++row) {
        // The first line starts one character further left than the others.
        QString line = row == 1 ? QStringLiteral("   %1").arg(row) : QStringLiteral("    %1").arg(row);
        for (int day = row + kDaysPerColumn; day <= 31; day += kDaysPerColumn)
            line += QStringLiteral("%1").arg(day, 4);
        lines << line;
    }
    return lines.join(kLineBreak);
}

QList<CalendarMark> calendarMarks(const AlarmRecord& record)
{
    QList<CalendarMark> marks;
    const int mode = record.repeatModeNumber();
    for (const quint8 day : record.Days) {
        // Zero-based day index. A weekday of 0 gives y = 110 - 210 = -100, above the names.
        const int d = day - 1;
        if (mode == AlarmRepeat::WeekDays) {
            // Example: Wednesday (3) gives d = 2 and y = 110 + 420 = 530.
            marks.append({kWeekCentreX, kWeekTop + rounded(d * kLineSpacing), kWeekRadius, kWeekAspect});
        } else if (mode == AlarmRepeat::MonthDays) {
            // Day 0 gives d = -1: column -1 and row -1, above and left of the grid.
            const int column = static_cast<int>(std::floor(d / double(kDaysPerColumn)));
            const int row = d % kDaysPerColumn;
            marks.append({kMonthLeft + rounded(column * kColumnSpacing),
                          kMonthTop + rounded(row * kLineSpacing), kMonthRadius, kMonthAspect});
        }
    }
    // Empty for every-day or unknown modes, and for an empty day list.
    return marks;
}

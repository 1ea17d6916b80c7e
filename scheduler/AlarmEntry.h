// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the editor's controls hold when "OK" is pressed, and how that becomes an event.
struct AlarmEntry
{
    QString time;             // the time box as typed
    int repeatIndex = 1;      // the recurrence list: 0 every day, 1 weekdays, 2 month days
    QList<int> selectedLines; // selected lines of the day list; line p is day p + 1
    QString message;          // the message box as typed
    int styleIndex = -1;      // the style list; -1 when no style is chosen
    quint8 keptStyle = 1;     // the style kept when none is chosen (an edited event's own)
    bool active = true;       // the hidden on/off flag
};

// The checks of "OK", in the order they run; only the first that fails is reported.
enum class EntryProblem
{
    None,
    BadTime, // the time check rejects the time box
    NoDay,   // weekday or month-day recurrence with no day selected
    NoText,  // the message is empty or blanks only (a line break is not a blank)
};

EntryProblem checkAlarmEntry(const AlarmEntry& entry);

// The "Warning!" text of a problem; empty for None.
QString entryProblemText(EntryProblem problem);

// The message event an entry that passed every check describes at `now`: active as flagged, the
// recurrence, the time in hours and minutes, LastDone by the rule, the days of the selected lines in
// ascending order (none for every day), the message trimmed of blanks at both ends, the chosen style
// or the kept one. Position is left 0 for the table to assign.
AlarmRecord recordFromEntry(const AlarmEntry& entry, const QDateTime& now);

// The lines of the day list to select for an event of the given recurrence index: line d - 1 for each
// stored day d from 1 to 7 (weekdays) or 31 (month days); other days are left out.
QList<int> dayLinesOf(const AlarmRecord& record, int repeatIndex);

// Number of lines of the day list for a recurrence index: 7, 31, or 0 for every day.
int dayLineCount(int repeatIndex);

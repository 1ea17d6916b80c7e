// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/AlarmEntry.h"

#include "alarms/AlarmCodes.h"
#include "alarms/Blanks.h"
#include "alarms/LastDone.h"
#include "scheduler/TimeCheck.h"

#include <algorithm>

namespace {

// Turns what the alarm editor holds into an AlarmRecord, and a record's days back into list
// selections. dayLineCount ties a recurrence index to the size of the day list (7, 31 or none),
// and every function here measures day lines against it. checkAlarmEntry stops at the first check
// that fails, and entryProblemText gives that check's warning. recordFromEntry expects an entry
// that passed.
constexpr int kWeekDays = 7;
constexpr int kMonthDays = 31;

} // namespace

int dayLineCount(int repeatIndex)
{
    switch (repeatIndex) {
    case AlarmRepeat::WeekDays:
        return kWeekDays;
    case AlarmRepeat::MonthDays:
        return kMonthDays;
    default:
        return 0;
    }
}

EntryProblem checkAlarmEntry(const AlarmEntry& entry)
{
    if (!readEditorTime(entry.time))
        return EntryProblem::BadTime;
    const int lines = dayLineCount(entry.repeatIndex);
    if (lines > 0 && std::none_of(entry.selectedLines.begin(), entry.selectedLines.end(),
                                  [lines](int line) { return line >= 0 && line < lines; }))
        return EntryProblem::NoDay;
    if (trimBlanks(entry.message).isEmpty())
        return EntryProblem::NoText;
    return EntryProblem::None;
}

QString entryProblemText(EntryProblem problem)
{
    switch (problem) {
    case EntryProblem::BadTime:
        return QStringLiteral("Incorrect time for alarm!");
    case EntryProblem::NoDay:
        return QStringLiteral("Select day for event!");
    case EntryProblem::NoText:
        return QStringLiteral("Enter message text!");
    case EntryProblem::None:
        break;
    }
    return {};
}

AlarmRecord recordFromEntry(const AlarmEntry& entry, const QDateTime& now)
{
    AlarmRecord record;
    record.Active = entry.active;
    record.RepeatMode = AlarmRepeat::code(entry.repeatIndex);
    // Seconds are dropped, so a typed 7:05:30 is stored as 07:05. An unreadable time becomes
    // midnight, which a checked entry never reaches.
    const QTime typed = readEditorTime(entry.time).value_or(QTime(0, 0));
    record.AlarmTime = QTime(typed.hour(), typed.minute());
    record.LastDone = lastDoneFor(record.AlarmTime, now);
    const int lines = dayLineCount(entry.repeatIndex);
    QList<int> selected = entry.selectedLines;
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (const int line : selected) {
        if (line >= 0 && line < lines)
            record.Days.append(static_cast<quint8>(line + 1));
    }
    record.Action = AlarmAction::Message;
    record.Text = trimBlanks(entry.message).toString();
    record.MsgStyle = entry.styleIndex >= 0 ? static_cast<quint8>(entry.styleIndex) : entry.keptStyle;
    return record;
}

QList<int> dayLinesOf(const AlarmRecord& record, int repeatIndex)
{
    QList<int> lines;
    const int count = dayLineCount(repeatIndex);
    for (const quint8 day : record.Days) {
        if (day >= 1 && day <= count && !lines.contains(day - 1))
            lines.append(day - 1);
    }
    return lines;
}

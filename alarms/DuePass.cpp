// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/DuePass.h"

#include "alarms/AlarmCodes.h"
#include "alarms/LastDone.h"

#include <utility>

bool isAlarmDay(const AlarmRecord& record, const QDate& date)
{
    const int mode = record.repeatModeNumber();
    if (mode == AlarmRepeat::EveryDay)
        return true;
    const int day = mode == AlarmRepeat::WeekDays ? date.dayOfWeek() : date.day();
    return record.Days.contains(static_cast<quint8>(day));
}

QList<Announcement> duePassAt(AlarmTable& table, const QDateTime& now)
{
    QList<Announcement> announcements;
    const QTime minute = minuteOf(now);
    const QDate today = now.date();

    // Scanned read-only: the table is written (and so perhaps detached from a copy) only when some
    // record's minute has come.
    const AlarmTable& records = std::as_const(table);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const AlarmRecord& record = records[i];
        // Due unless handled today. A last-done day after today means the clock was set back over
        // midnight (a wrong date set right by the time service): the event is due again on any day but
        // that one, so it is heard at its next minute and still never twice on one date.
        if (record.AlarmTime != minute || record.LastDone == today)
            continue;
        if (record.Action == AlarmAction::Message && record.Active && isAlarmDay(record, today))
            announcements.append({record.Text, record.MsgStyle});
        table[i].LastDone = today;
    }
    return announcements;
}

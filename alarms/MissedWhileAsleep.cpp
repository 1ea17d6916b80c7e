// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/MissedWhileAsleep.h"

#include "alarms/DuePass.h"
#include "alarms/LastDone.h"

#include <algorithm>

namespace {

// A local wall-clock minute: the offsets at going to sleep and at waking may differ (a change of
// daylight saving time in the night), and the events are set on the wall clock.
struct WallMinute
{
    QDate date;
    QTime minute;

    friend bool operator<(const WallMinute& a, const WallMinute& b)
    {
        return a.date != b.date ? a.date < b.date : a.minute < b.minute;
    }
};

WallMinute wallMinuteOf(const QDateTime& at)
{
    return {at.date(), minuteOf(at)};
}

struct Found
{
    WallMinute at;
    qsizetype index;
};

} // namespace

QList<MissedEvent> missedWhileAsleep(AlarmTable& table, const QDateTime& asleep, const QDateTime& awake)
{
    WallMinute from = wallMinuteOf(asleep);
    const WallMinute until = wallMinuteOf(awake);
    if (!(from < until))
        return {};
    const QDate earliest = until.date.addDays(-kMaxAsleepDays);
    if (from.date < earliest)
        from = {earliest, QTime(0, 0)};

    QList<Found> found;
    for (qsizetype i = 0; i < table.size(); ++i) {
        AlarmRecord& record = table[i];
        for (QDate date = from.date; date <= until.date; date = date.addDays(1)) {
            const WallMinute at{date, record.AlarmTime};
            if (at < from || !(at < until) || record.LastDone == date)
                continue;
            if (record.Action == 1 && record.Active && isAlarmDay(record, date))
                found.append({at, i});
            record.LastDone = date;
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });

    QList<MissedEvent> missed;
    missed.reserve(found.size());
    for (const Found& f : found)
        missed.append({QDateTime(f.at.date, f.at.minute), table[f.index].Text});
    return missed;
}

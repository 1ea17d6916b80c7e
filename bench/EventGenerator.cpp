// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventGenerator.h"

#include "alarms/AlarmTable.h"
#include "alarms/StoredAlarm.h"

#include <QRandomGenerator>

#include <algorithm>

SettingsPairs storedEvents(int n, StoredOrder order, int firstMinute, int minuteCount)
{
    // A fixed seed makes the draws, and so the events, the same on every run with the same
    // arguments.
    QRandomGenerator random(12345);
    AlarmTable table;
    for (int i = 0; i < n; ++i) {
        AlarmRecord r;
        // bounded gives 0 to minuteCount-1, so firstMinute 0 with 1440 minutes spans 00:00 to
        // 23:59.
        r.AlarmTime = QTime(0, 0).addSecs((firstMinute + int(random.bounded(minuteCount))) * 60);
        r.Active = random.bounded(4) != 0;
        r.Action = 1;
        r.MsgStyle = quint8(random.bounded(4));
        // Mode 1 repeats on days 1, 3 and 5, mode 2 on one day from 1 to 31, and mode 0 carries no
        // days.
        const int mode = int(random.bounded(3));
        r.RepeatMode = QChar(u'0' + mode);
        if (mode == 1)
            r.Days = {1, 3, 5};
        else if (mode == 2)
            r.Days = {quint8(1 + random.bounded(31))};
        r.Text = QStringLiteral("Event number %1, with some words").arg(i);
        table.append(r);
    }
    const auto byTime = [](const AlarmRecord& a, const AlarmRecord& b) {
        return a.AlarmTime < b.AlarmTime;
    };
    // Generated keeps the append order; Descending sorts the reversed range ascending, so the
    // forward order runs latest first.
    if (order == StoredOrder::Time)
        std::stable_sort(table.begin(), table.end(), byTime);
    else if (order == StoredOrder::Descending)
        std::stable_sort(table.rbegin(), table.rend(), byTime);
    SettingsPairs pairs;
    for (int i = 0; i < n; ++i)
        pairs.append({QString::number(i), composeStoredAlarm(table[i])});
    return pairs;
}

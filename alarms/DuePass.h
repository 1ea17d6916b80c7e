// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One message box to show: the record's text and its MsgStyle.
struct Announcement
{
    QString text;
    quint8 msgStyle = 0;

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

// The minute's pass over the table at `now` (read once by the caller). Every record whose minute it
// is and whose LastDone is not today is handled: its LastDone becomes today before this returns,
// whether or not anything is announced, so no later pass can handle it again today. (A LastDone after
// today means the clock was set back over midnight: such a record is due again.) Returned, in table
// order, are the active message events (Action 1) for which today is one of their days.
QList<Announcement> duePassAt(AlarmTable& table, const QDateTime& now);

// Whether `date` is one of the record's days by its RepeatMode (weekdays Monday = 1, or month days).
bool isAlarmDay(const AlarmRecord& record, const QDate& date);

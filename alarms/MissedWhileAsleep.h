// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One event whose minute passed while the computer slept: the local date and minute it fell on, and
// its message.
struct MissedEvent
{
    QDateTime at;
    QString text;

    friend bool operator==(const MissedEvent&, const MissedEvent&) = default;
};

// The events whose minute lay between going to sleep and waking: from the minute of `asleep` up to,
// not including, the minute of `awake` (that one is the due pass's, as usual), on the local wall clock.
// Each record's minute on each date of that span is judged as the due pass would have judged it then:
// one not yet handled on that date is handled now (LastDone becomes the last such date), and is told
// when it is an active message event and that date is one of its days. Nothing is told twice: a
// minute the due pass handled before the computer slept, or an earlier call told, has LastDone on
// its date. Returned in time order, records of the same minute in table order. A wake before the
// sleep on the wall clock (the clock set back meanwhile) tells nothing; a sleep of more than
// kMaxAsleepDays counts only its last kMaxAsleepDays.
QList<MissedEvent> missedWhileAsleep(AlarmTable& table, const QDateTime& asleep, const QDateTime& awake);

inline constexpr int kMaxAsleepDays = 366;

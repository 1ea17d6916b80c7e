// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/LastDone.h"

QTime minuteOf(const QDateTime& now)
{
    const QTime t = now.time();
    return QTime(t.hour(), t.minute());
}

QDate lastDoneFor(const QTime& alarmTime, const QDateTime& now)
{
    const QDate today = now.date();
    // An alarm at 08:00 gives yesterday at 07:59, so today's 08:00 pass still fires; at 08:00 or
    // later it gives today.
    return alarmTime <= minuteOf(now) ? today : today.addDays(-1);
}

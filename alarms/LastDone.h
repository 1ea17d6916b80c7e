// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The time of day of a date-time truncated to the minute.
QTime minuteOf(const QDateTime& now);

// The LastDone rule: today when the event's minute has come (or is the current one) at `now`, else
// yesterday, so that an event is announced today only when its minute is still ahead.
QDate lastDoneFor(const QTime& alarmTime, const QDateTime& now);

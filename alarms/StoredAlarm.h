// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The stored form of one event, one line of text in section "Alarms":
//   "hh:mm" "Y"|"N" RepeatMode Action MsgStyle [days joined by ","] [" " Text]
// e.g. "08:15N112" "1,3,5" " Team meeting". Days are written only when RepeatMode is above 0 and
// the text (with its blank) only for Actions 0 and 1.

// Reads a stored value; nullopt when it is too short, does not parse or breaks a validity rule, with
// `problem` (when given) saying which, in words for the user. LastDone is set by the LastDone rule at
// `now`; Position is left 0 for the table to assign.
std::optional<AlarmRecord> parseStoredAlarm(QStringView value, const QDateTime& now,
                                            QString* problem = nullptr);

// The stored value of a record, character for character as the loader reads it back.
QString composeStoredAlarm(const AlarmRecord& record);

// The validity rules every record of the table satisfies.
bool isValidAlarm(const AlarmRecord& record);
// The first validity rule the record breaks, in words for the user; the empty text for a valid one.
QString alarmProblem(const AlarmRecord& record);

// "hh:mm" with hours 00 to 23 and minutes 00 to 59, exactly five characters; nothing else reads as
// a time.
std::optional<QTime> readStoredTime(QStringView text);

// A day item: one or more ASCII digits, optionally followed by "." and one or more digits, whose
// value lies from 0 to 31 inclusive. A fraction is rounded to the nearest integer, a half to the even
// neighbour. Anything else (signs, blanks, exponents, other digits) does not read as a day.
std::optional<quint8> readStoredDay(QStringView item);

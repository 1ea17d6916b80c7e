// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings/ReadPair.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

#include <optional>
#include <tuple>

// One scheduled event as the list window shows it, the editor makes it and the due pass reads it.
// Records are values: copying one copies its text and its days.
struct AlarmRecord
{
    qint16 Position = 0;    // tag; equals the index in the table after a load or a sort
    QTime AlarmTime{0, 0};  // hours and minutes, seconds zero
    bool Active = false;    // stored as "Y" or "N"
    QChar RepeatMode{u'0'}; // '0' every day, '1' days of the week, '2' days of the month
    QList<quint8> Days;     // weekdays 1 (Monday) to 7, or month days 1 to 31; empty for '0'
    quint8 Action = 0;      // 0 note, 1 message, 2 restart, 3 shut down
    QString Text;           // never with leading or trailing blanks once loaded
    quint8 MsgStyle = 0;    // 0 Information, 1 Question, 2 Warning, 3 Error; up to 5 accepted
    QDate LastDone;         // last day the event's minute was handled; not stored

    // The key and value the event was read as from the settings store, none for one made since, so
    // that a save can tell an edited event from a new one and keep a person's comment with it.
    std::optional<ReadPair> storedAs;

    // RepeatMode read as a number; -1 when it is not an ASCII digit.
    int repeatModeNumber() const
    {
        return RepeatMode >= u'0' && RepeatMode <= u'9' ? RepeatMode.unicode() - u'0' : -1;
    }

    // Where a record was read from is no part of the event.
    friend bool operator==(const AlarmRecord& a, const AlarmRecord& b)
    {
        return std::tie(a.Position, a.AlarmTime, a.Active, a.RepeatMode, a.Days, a.Action, a.Text, a.MsgStyle,
                        a.LastDone) == std::tie(b.Position, b.AlarmTime, b.Active, b.RepeatMode, b.Days,
                                                b.Action, b.Text, b.MsgStyle, b.LastDone);
    }
};

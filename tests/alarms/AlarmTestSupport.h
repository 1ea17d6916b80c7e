// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QMetaType>
#include <QStringList>
#include <QTest>

// Fields not set here keep what a default-constructed AlarmRecord holds; the repeat mode arrives
// as one UTF-16 character, such as u'0', and is wrapped in a QChar.
inline AlarmRecord makeAlarm(QTime time, bool active, char16_t repeatMode, QList<quint8> days, quint8 action,
                             quint8 msgStyle, const QString& text)
{
    AlarmRecord record;
    record.AlarmTime = time;
    record.Active = active;
    record.RepeatMode = QChar(repeatMode);
    record.Days = std::move(days);
    record.Action = action;
    record.MsgStyle = msgStyle;
    record.Text = text;
    return record;
}

// A message event every day, active, Information style.
inline AlarmRecord dailyMessage(QTime time, const QString& text)
{
    return makeAlarm(time, true, u'0', {}, 1, 0, text);
}

// Found by QTest through argument-dependent lookup, so that a failed comparison shows the record.
inline char* toString(const AlarmRecord& r)
{
    QStringList days;
    for (quint8 d : r.Days)
        days << QString::number(d);
    const QString s =
        QStringLiteral("{Position %1, %2, %3, mode '%4', days [%5], action %6, style %7, \"%8\", "
                       "LastDone %9}")
            .arg(r.Position)
            .arg(r.AlarmTime.toString(QStringLiteral("hh:mm:ss")))
            .arg(r.Active ? QStringLiteral("active") : QStringLiteral("inactive"))
            .arg(r.RepeatMode)
            .arg(days.join(QLatin1Char(',')))
            .arg(r.Action)
            .arg(r.MsgStyle)
            .arg(r.Text)
            .arg(r.LastDone.toString(Qt::ISODate));
    return qstrdup(s.toUtf8().constData());
}

// Lets an AlarmRecord ride in a QVariant, which QTest needs for a data column of records.
Q_DECLARE_METATYPE(AlarmRecord)

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/AlarmListLine.h"

#include "alarms/AlarmCodes.h"

#include <QStringList>

#include <algorithm>

// Builds an alarm's row in the scheduler list: the time, a marker for the action, and the message
// cut to its first line or to kListTextChars characters, with an ellipsis where it was cut.
// spokenAlarmListLine joins the same parts with commas and puts words in place of the "$" and "!"
// markers. An unknown action gets an empty marker.
QString actionMarker(quint8 action)
{
    switch (action) {
    case AlarmAction::SoundFile:
        return QStringLiteral("$");
    case AlarmAction::Message:
        return QStringLiteral(" !");
    case AlarmAction::Restart:
        return QStringLiteral("    Перезагрузить компьютер");
    case AlarmAction::ShutDown:
        return QStringLiteral("    Выключить компьютер");
    default:
        return {};
    }
}

QString listLineText(const QString& text)
{
    // Only the start is looked at: a message of megabytes costs what a short one does.
    const QStringView start = QStringView(text).left(kListTextChars + 1);
    const qsizetype lineEnd = start.indexOf(u'\n');
    // A newline sets the cut before the length limit does: "ab\ncd" becomes "ab…". A single line
    // of at most kListTextChars characters gives cut == size and comes back unchanged.
    qsizetype cut = lineEnd >= 0 ? lineEnd : std::min(text.size(), kListTextChars);
    if (cut == text.size())
        return text;
    // Stepping back over a high surrogate keeps a surrogate pair whole, so no half character comes
    // before the ellipsis.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString spokenAlarmListLine(const AlarmRecord& record)
{
    QStringList parts{record.AlarmTime.toString(QStringLiteral("hh:mm"))};
    switch (record.Action) {
    case AlarmAction::SoundFile:
        parts << QStringLiteral("plays a sound file");
        break;
    case AlarmAction::Message:
        parts << QStringLiteral("shows a message");
        break;
    default:
        // The other markers are words already.
        if (const QString marker = actionMarker(record.Action).trimmed(); !marker.isEmpty())
            parts << marker;
        break;
    }
    // An empty message adds no part, so the line does not end with a dangling comma.
    if (!record.Text.isEmpty())
        parts << listLineText(record.Text);
    return parts.join(QStringLiteral(", "));
}

QString alarmListLine(const AlarmRecord& record)
{
    const QString gap = QStringLiteral("  ");
    return record.AlarmTime.toString(QStringLiteral("hh:mm")) + gap + actionMarker(record.Action) + gap +
           listLineText(record.Text);
}

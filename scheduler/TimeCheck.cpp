// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/TimeCheck.h"

#include "alarms/Blanks.h"

#include <QStringList>

namespace {

// One or two ASCII digits with a value up to `max`.
std::optional<int> readPart(QStringView part, int max)
{
    // Length is checked before the value, so "007" is rejected even though 7 is in range.
    if (part.isEmpty() || part.size() > 2)
        return std::nullopt;
    int value = 0;
    for (QChar c : part) {
        // Only ASCII digits pass; other Unicode digits and signs are rejected.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QTime> readEditorTime(const QString& text)
{
    const QStringView trimmed = trimBlanks(text);
    // Empty parts are kept. "7:" splits into two parts whose empty second part fails, and
    // "1:2:3:4" gives four parts.
    const QList<QStringView> parts = trimmed.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const std::optional<int> hours = readPart(parts[0], 23);
    const std::optional<int> minutes = readPart(parts[1], 59);
    // Without a seconds part the time gets 0 seconds, so "7:05" reads as 07:05:00.
    const std::optional<int> seconds = parts.size() == 3 ? readPart(parts[2], 59) : std::optional<int>(0);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return QTime(*hours, *minutes, *seconds);
}

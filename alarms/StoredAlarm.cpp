// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/StoredAlarm.h"

#include "alarms/Blanks.h"
#include "alarms/LastDone.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Only for a character already checked by isAsciiDigit.
int digit(QChar c)
{
    return c.unicode() - u'0';
}

} // namespace

std::optional<QTime> readStoredTime(QStringView text)
{
    // Exactly five characters with two-digit fields: "7:05" and "07:5" fail here, and "24:00"
    // fails at the range check.
    if (text.size() != 5 || text[2] != u':')
        return std::nullopt;
    for (qsizetype i : {0, 1, 3, 4}) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
    }
    const int hours = digit(text[0]) * 10 + digit(text[1]);
    const int minutes = digit(text[3]) * 10 + digit(text[4]);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QTime(hours, minutes);
}

// A day is digits with an optional fraction, rounded half to even; an empty item, "1.", ".5" or a
// sign gives none.
std::optional<quint8> readStoredDay(QStringView item)
{
    const qsizetype dot = item.indexOf(u'.');
    const QStringView whole = dot < 0 ? item : item.first(dot);
    const QStringView fraction = dot < 0 ? QStringView() : item.sliced(dot + 1);
    if (whole.isEmpty() || (dot >= 0 && fraction.isEmpty()))
        return std::nullopt;
    for (QChar c : whole) {
        if (!isAsciiDigit(c))
            return std::nullopt;
    }
    for (QChar c : fraction) {
        if (!isAsciiDigit(c))
            return std::nullopt;
    }

    // Decided on the digits themselves, so that no length of digits can overflow or lose a half.
    QStringView significant = whole;
    // Leading zeros go but one digit stays: "0031" becomes "31" and "000" becomes "0"; three
    // significant digits already exceed 31.
    while (significant.size() > 1 && significant.front() == u'0')
        significant = significant.sliced(1);
    if (significant.size() > 2)
        return std::nullopt;
    int day = 0;
    for (QChar c : significant)
        day = day * 10 + digit(c);

    const auto nonZero = [](QStringView digits) {
        for (QChar c : digits) {
            if (c != u'0')
                return true;
        }
        return false;
    };
    // On 31 any fraction other than zeros is refused, so "31.0" reads as 31 but "31.4" gives none.
    if (day > 31 || (day == 31 && nonZero(fraction)))
        return std::nullopt;

    if (!fraction.isEmpty()) {
        const int first = digit(fraction.front());
        const bool beyondHalf = nonZero(fraction.sliced(1));
        // A half rounds to the even day: "3.5" gives 4 and "4.5" stays 4, while "4.51" gives 5 and
        // "30.6" gives 31.
        if (first > 5 || (first == 5 && (beyondHalf || day % 2 == 1)))
            ++day;
    }
    return static_cast<quint8>(day);
}

QString alarmProblem(const AlarmRecord& record)
{
    // The rules are checked in a fixed order and only the first broken one is reported, so a
    // record with a wrong repeat names only that.
    const int mode = record.repeatModeNumber();
    if (mode < 0 || mode > 2)
        return QStringLiteral("the repeat (the digit after Y or N) is not 0, 1 or 2");
    if (record.Action > 3)
        return QStringLiteral("the action (the second digit after Y or N) is not 0 to 3");
    if (record.MsgStyle > 5)
        return QStringLiteral("the message style (the third digit after Y or N) is not 0 to 5");
    // Actions 0 and 1 must carry a text and actions 2 and 3 must not, the same split as
    // AlarmAction::hasText.
    if (record.Action <= 1 && record.Text.isEmpty())
        return QStringLiteral("it has no message");
    if (record.Action > 1 && !record.Text.isEmpty())
        return QStringLiteral("an event of action %1 has no message, but one is given").arg(record.Action);
    if (mode == 0 && !record.Days.isEmpty())
        return QStringLiteral("it repeats every day (0 after Y or N), yet days follow the style digit");
    if (mode != 0 && record.Days.isEmpty())
        return QStringLiteral("it repeats on chosen days, but no day from 1 to %1 follows the style digit")
            .arg(mode == 1 ? 7 : 31);
    if (!record.AlarmTime.isValid())
        return QStringLiteral("the time is not hh:mm from 00:00 to 23:59");
    return {};
}

bool isValidAlarm(const AlarmRecord& record)
{
    return alarmProblem(record).isEmpty();
}

// The layout is hh:mm, Y or N, then the repeat, action and style digits, the days up to the first
// blank, then the text; "07:30Y1101,3,5 Wake up" is active and repeats on days 1, 3 and 5 with
// "Wake up" in style 0.
std::optional<AlarmRecord> parseStoredAlarm(QStringView value, const QDateTime& now, QString* problem)
{
    const auto fail = [problem](const QString& why) -> std::optional<AlarmRecord> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (value.size() < 9)
        return fail(QStringLiteral("too short: an event is hh:mm, Y or N, and three digits at least"));
    const QStringView v(value);

    AlarmRecord record;
    const std::optional<QTime> time = readStoredTime(v.first(5));
    if (!time)
        return fail(QStringLiteral("it does not start with a time hh:mm from 00:00 to 23:59"));
    record.AlarmTime = *time;
    record.LastDone = lastDoneFor(*time, now);
    // Any character other than Y there, N or not, makes the event inactive.
    record.Active = v[5] == u'Y';
    if (!isAsciiDigit(v[6]) || !isAsciiDigit(v[7]) || !isAsciiDigit(v[8]))
        return fail(QStringLiteral("three digits (repeat, action, style) do not follow the time and Y or N"));
    record.RepeatMode = v[6];
    record.Action = static_cast<quint8>(digit(v[7]));
    record.MsgStyle = static_cast<quint8>(digit(v[8]));

    // The day list never holds a blank, so the first blank after it starts the text; the text may
    // hold blanks and commas of its own.
    const qsizetype blank = v.indexOf(u' ', 9);
    QStringView dayList;
    if (blank >= 0) {
        dayList = trimBlanks(v.sliced(9, blank - 9));
        // Only blanks are trimmed from the text: "Wake up  " becomes "Wake up".
        record.Text = trimBlanks(v.sliced(blank + 1)).toString();
    } else {
        dayList = trimBlanks(v.sliced(9));
    }

    while (!dayList.isEmpty()) {
        QStringView item;
        const qsizetype comma = dayList.indexOf(u',');
        if (comma >= 0) {
            item = trimBlanks(dayList.first(comma));
            dayList = dayList.sliced(comma + 1);
        } else {
            item = trimBlanks(dayList);
            dayList = QStringView();
        }
        // An item that is no day is dropped without a word: "1,x,,3" gives days 1 and 3, and
        // duplicates are kept.
        if (const std::optional<quint8> day = readStoredDay(item))
            record.Days.append(*day);
    }

    // The record is judged only once it is whole, so items that were all dropped show up as the
    // missing-days problem.
    if (const QString why = alarmProblem(record); !why.isEmpty())
        return fail(why);
    return record;
}

QString composeStoredAlarm(const AlarmRecord& record)
{
    QString value;
    // The estimate is ten fixed characters, up to three per day and the text.
    value.reserve(10 + 3 * record.Days.size() + record.Text.size());
    value += record.AlarmTime.toString(QStringLiteral("hh:mm"));
    value += record.Active ? u'Y' : u'N';
    value += record.RepeatMode;
    value += QString::number(record.Action);
    value += QString::number(record.MsgStyle);
    // Days are written only for a repeat on chosen days and the text only for actions 0 and 1, so
    // a loaded day "03.5" is written back as "4".
    if (record.repeatModeNumber() > 0) {
        for (qsizetype i = 0; i < record.Days.size(); ++i) {
            if (i > 0)
                value += u',';
            value += QString::number(record.Days[i]);
        }
    }
    if (record.Action <= 1) {
        value += u' ';
        value += record.Text;
    }
    return value;
}

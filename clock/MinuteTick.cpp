// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/MinuteTick.h"

MinuteTick::Step MinuteTick::check(const QDateTime& now)
{
    const QString t = now.toString(QStringLiteral("hh:mm"));
    const QDate date = now.date();
    if (t == m_sOldTime && date == m_oldDate)
        return {};
    // The fixed-width text goes backwards at midnight and when the clock is set back; the date moves
    // at midnight and when the computer or the clock skipped to another day.
    const bool setBack = date < m_oldDate || (date == m_oldDate && t < m_sOldTime);
    const Step step{true, m_sOldTime.isEmpty() || setBack || date != m_oldDate};
    m_sOldTime = t;
    m_oldDate = date;
    return step;
}

int msecsToNextSecond(const QTime& now)
{
    // The reading dropped the part of its millisecond that had already passed, so the full rest of the
    // second lands at or just after the next second, never before it; any margin would only add delay.
    return 1000 - now.msec();
}

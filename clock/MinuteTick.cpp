// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/MinuteTick.h"

MinuteTick::Step MinuteTick::check(const QTime& now)
{
    const QString t = now.toString(QStringLiteral("hh:mm"));
    if (t == m_sOldTime)
        return {};
    // The fixed-width text goes backwards exactly at midnight and when the clock is set back.
    const Step step{true, m_sOldTime.isEmpty() || t < m_sOldTime};
    m_sOldTime = t;
    return step;
}

int msecsToNextSecond(const QTime& now)
{
    // The reading dropped the part of its millisecond that had already passed, so the full rest of the
    // second lands at or just after the next second, never before it; any margin would only add delay.
    return 1000 - now.msec();
}

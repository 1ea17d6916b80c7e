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
    // A millisecond late rather than early: a timer that fires a little early would find the old
    // second still showing. The dropped part of the current millisecond adds to the margin.
    constexpr int kMargin = 1;
    return 1000 - now.msec() + kMargin;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTime>

// Decides, on each tick of the clock, whether a new minute has begun and whether the day may have
// changed. Holds the "hh:mm" text of the minute last acted on.
class MinuteTick
{
public:
    struct Step
    {
        bool newMinute = false;   // run the due pass for this minute
        bool refreshDate = false; // the first minute, midnight, or the clock set back
    };

    // Takes the time of one tick. The minute is recorded at once, so that a tick delivered while the
    // work of this minute is still under way (a message box open) does not act on it a second time.
    Step check(const QTime& now);

    const QString& sOldTime() const { return m_sOldTime; }

private:
    QString m_sOldTime;
};

// Milliseconds from now until just after the next whole wall-clock second.
int msecsToNextSecond(const QTime& now);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Decides, on each tick of the clock, whether a new minute has begun and whether the day may have
// changed. Holds the "hh:mm" text of the minute last acted on, and its date: the same minute text on
// another day (the computer woke a day later within the minute it went to sleep in, or the clock was
// set a day forward) is a new minute too.
class MinuteTick
{
public:
    struct Step
    {
        bool newMinute = false;   // run the due pass for this minute
        bool refreshDate = false; // the first minute, another date, or the clock set back
    };

    // Takes the local date and time of one tick. The minute is recorded at once, so that a tick
    // delivered while the work of this minute is still under way (a message box open) does not act on
    // it a second time.
    Step check(const QDateTime& now);

    const QString& sOldTime() const { return m_sOldTime; }

private:
    QString m_sOldTime;
    QDate m_oldDate;
};

// Milliseconds from now until just after the next whole wall-clock second.
int msecsToNextSecond(const QTime& now);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>
#include <limits>
#include <memory>

// Where the program learns the local date and time. Injected everywhere, so that tests can walk a
// clock through midnights, month ends and clock changes.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual QDateTime now() const = 0;
    // A source of the same time for use on another thread; null when this one cannot give it (a test's
    // clock, which the test moves by hand).
    virtual std::unique_ptr<TimeSource> forAnotherThread() const { return nullptr; }
};

// The system's clock and time zone. The clock asks every second, and each lookup of the local time
// makes the C library check the zone file again; so the zone's offset is looked up once a minute and
// applied to the system clock in between. Offsets change only at whole minutes (daylight saving, a new
// zone chosen by the user takes effect at the next minute, or at once where zoneChanged() is called), so
// date and time of day are always right.
// The result carries that offset as a fixed one: adding hours across a change of offset is not.
class SystemTimeSource : public TimeSource
{
public:
    using UtcMsecs = std::function<qint64()>;
    // utcMsecs: milliseconds since the epoch, UTC; the system clock when none is given.
    explicit SystemTimeSource(UtcMsecs utcMsecs = {});
    QDateTime now() const override;
    std::unique_ptr<TimeSource> forAnotherThread() const override;

    // The local zone was changed (another zone chosen, or its rules updated): every reader, on every
    // thread, looks its offset up again at its next reading instead of at the next minute.
    static void zoneChanged();

private:
    UtcMsecs m_utcMsecs;
    mutable qint64 m_minute = std::numeric_limits<qint64>::min();
    mutable int m_offsetSecs = 0;
    mutable quint64 m_zoneGeneration = 0;
};

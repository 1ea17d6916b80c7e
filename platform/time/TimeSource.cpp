// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/TimeSource.h"

#include <atomic>

namespace {

// Shared by every SystemTimeSource on every thread: each keeps the value it last saw, and a
// different value makes it look the offset up again.
std::atomic<quint64> zoneGeneration{0};

constexpr qint64 kMsecsPerMinute = 60 * 1000;

// Rounds toward minus infinity, so times before the epoch fall in the right minute: floorDiv(-1,
// 60000) is 0 - 1 = -1, not 0.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

} // namespace

SystemTimeSource::SystemTimeSource(UtcMsecs utcMsecs)
    : m_utcMsecs(utcMsecs ? std::move(utcMsecs) : UtcMsecs(&QDateTime::currentMSecsSinceEpoch))
{}

QDateTime SystemTimeSource::now() const
{
    const qint64 utc = m_utcMsecs();
    const qint64 minute = floorDiv(utc, kMsecsPerMinute);
    const quint64 generation = zoneGeneration.load(std::memory_order_relaxed);
    // m_minute starts at the smallest qint64, so the first reading always looks the offset up.
    if (minute != m_minute || generation != m_zoneGeneration) {
        m_minute = minute;
        m_zoneGeneration = generation;
        m_offsetSecs = QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(utc, Qt::OffsetFromUTC, m_offsetSecs);
}

std::unique_ptr<TimeSource> SystemTimeSource::forAnotherThread() const
{
    // The copy shares the clock function but keeps its own cache, so neither thread writes the
    // other's mutable fields.
    return std::make_unique<SystemTimeSource>(m_utcMsecs);
}

void SystemTimeSource::zoneChanged()
{
    zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

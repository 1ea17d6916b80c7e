// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/time/TimeSource.h"

// A clock that stands still until a test moves it.
class FakeTimeSource : public TimeSource
{
public:
    explicit FakeTimeSource(QDateTime start = QDateTime(QDate(2026, 12, 14), QTime(7, 29, 56)))
        : m_now(std::move(start))
    {}

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void set(QDate date, QTime time) { m_now = QDateTime(date, time); }
    void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }

private:
    QDateTime m_now;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeTimeSource.h"
#include "platform/settings/SettingsStore.h"

#include <QDateTime>

// The moment every benchmark runs at, so that LastDone and the due pass see the same day each run.
inline const QDateTime kBenchmarkNow(QDate(2026, 12, 14), QTime(10, 0, 30));

// The order in which generated events stand in their section.
enum class StoredOrder
{
    Time,       // as the program saves them
    Generated,  // in random time order, as a hand-made file may hold them
    Descending, // latest first
};

// `n` valid events with times drawn from the `minuteCount` minutes of the day starting at `firstMinute`,
// as the values of one section in `order`; the same arguments give the same events on every run. About
// a quarter are inactive, a third repeat on weekdays and a third on one day of the month.
SettingsPairs storedEvents(int n, StoredOrder order, int firstMinute, int minuteCount);

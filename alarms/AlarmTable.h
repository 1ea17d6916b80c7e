// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QList>

// All events, 0-based. Indices, counts and tags are 16-bit signed integers throughout the program,
// which bounds the table; an index of -1 stands for "no record" (an empty table's upper bound).
using AlarmTable = QList<AlarmRecord>;

inline constexpr qint16 MaxAlarms = 32767;

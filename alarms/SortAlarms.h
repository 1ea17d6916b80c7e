// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmTable.h"

// Orders the table by AlarmTime with the exchange sort (for each i, every later record whose time is
// strictly earlier is exchanged with record i), which fixes how records of equal time end up: B, A, C
// at 05:00, 05:00, 03:00 become C, A, B. Then sets each Position to its index and moves `tag` to the
// new index of the first record that carried it. A table of fewer than two records is left alone,
// the tag included.
void sortAlarmTable(AlarmTable& table, qint16& tag);

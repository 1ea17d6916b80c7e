// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/SortAlarms.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// QTime orders a null time before midnight; the sort keeps that order.
int timeKey(const QTime& t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() : -1;
}

} // namespace

void sortAlarmTable(AlarmTable& table, qint16& tag)
{
    const qsizetype count = table.size();
    if (count < 2)
        return;

    // The exchanges are played on ranks of the times and on record indices, and the records are moved
    // once at the end.
    std::vector<int> keys(count);
    for (qsizetype i = 0; i < count; ++i)
        keys[i] = timeKey(table[i].AlarmTime);
    std::vector<int> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int& key : keys)
        key = int(std::lower_bound(distinct.begin(), distinct.end(), key) - distinct.begin());

    // How many records of each rank sit at positions i and later, and the smallest such rank. Once the
    // record at i holds that smallest rank no later record is strictly earlier, so the rest of the
    // pass would exchange nothing and is skipped; a table already in order costs one look per record.
    std::vector<int> remaining(distinct.size(), 0);
    for (int key : keys)
        ++remaining[key];
    int lowest = 0;

    std::vector<qsizetype> order(count);
    for (qsizetype i = 0; i < count; ++i)
        order[i] = i;

    for (qsizetype i = 0; i + 1 < count; ++i) {
        while (remaining[lowest] == 0)
            ++lowest;
        int key = keys[i];
        qsizetype index = order[i];
        for (qsizetype j = i + 1; key != lowest && j < count; ++j) {
            if (keys[j] < key) {
                std::swap(key, keys[j]);
                std::swap(index, order[j]);
            }
        }
        keys[i] = key;
        order[i] = index;
        --remaining[key];
    }

    bool moved = false;
    for (qsizetype i = 0; i < count && !moved; ++i)
        moved = order[i] != i;
    if (moved) {
        AlarmTable sorted;
        sorted.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            sorted.append(std::move(table[order[i]]));
        table = std::move(sorted);
    }

    bool pending = true;
    for (qsizetype i = 0; i < count; ++i) {
        AlarmRecord& record = table[i];
        if (pending && record.Position == tag) {
            tag = static_cast<qint16>(i);
            pending = false;
        }
        record.Position = static_cast<qint16>(i);
    }
}

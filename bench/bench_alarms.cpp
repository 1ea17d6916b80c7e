// SPDX-License-Identifier: GPL-3.0-or-later
// Times the alarm store on large tables: LoadAlarms (parse, check and sort) for 100, 1,000 and 32,767
// stored events, the sort on its own and after the editor appends an event, and one due pass over
// 1,000 and 32,767 events. Prints the median of several runs of each.
//   bench_alarms [runs]      (default 7; the due pass runs 25 times as many)
#include "EventGenerator.h"
#include "MemorySettingsStore.h"
#include "alarms/DuePass.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/SortAlarms.h"
#include "alarms/StoredAlarm.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The three orders timed, with the names the table prints.
const StoredOrder kOrders[] = {StoredOrder::Time, StoredOrder::Generated, StoredOrder::Descending};

const char* nameOf(StoredOrder order)
{
    switch (order) {
    case StoredOrder::Time:
        return "in saved (time) order";
    case StoredOrder::Generated:
        return "shuffled";
    case StoredOrder::Descending:
        return "descending";
    }
    return "";
}

// n valid events with times spread over the whole day.
SettingsPairs storedEvents(int n, StoredOrder order)
{
    return storedEvents(n, order, 0, 24 * 60);
}

// Median wall time of `runs` calls of `work`, in microseconds; `prepare` runs untimed before each.
double medianMicros(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<qint64> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    FakeTimeSource clock(kBenchmarkNow);

    std::printf("LoadAlarms (parse, check, sort) and SortAlarms alone; median of %d runs\n", runs);
    std::printf("%8s  %-26s %14s %14s\n", "events", "stored", "LoadAlarms ms", "SortAlarms ms");
    for (int n : {100, 1000, 32767}) {
        for (StoredOrder order : kOrders) {
            MemorySettingsStore store;
            store.replaceSection(ModuleAlarms::Section, storedEvents(n, order));
            ModuleAlarms alarms(store, clock);
            const double load = medianMicros(
                runs, [] {}, [&] { alarms.LoadAlarms(); });
            if (alarms.count() != n)
                std::printf("unexpected: %d of %d events loaded\n", int(alarms.count()), n);

            AlarmTable unsorted;
            for (const auto& [key, value] : store.sectionValues(ModuleAlarms::Section))
                unsorted.append(*parseStoredAlarm(value, clock.now()));
            AlarmTable table;
            const double sort = medianMicros(
                runs,
                [&] {
                    table = unsorted;
                    table.detach();
                },
                [&] {
                    qint16 tag = 0;
                    sortAlarmTable(table, tag);
                });
            std::printf("%8d  %-26s %14.3f %14.3f\n", n, nameOf(order), load / 1000.0, sort / 1000.0);
        }
    }

    std::printf("\nThe editor's sort after appending an event earlier than all others; median of %d runs\n",
                runs);
    std::printf("%8s  %14s\n", "events", "SortAlarms ms");
    for (int n : {1000, 32767}) {
        MemorySettingsStore store;
        store.replaceSection(ModuleAlarms::Section, storedEvents(n - 1, StoredOrder::Time));
        ModuleAlarms alarms(store, clock);
        AlarmRecord early;
        early.AlarmTime = QTime(0, 0);
        early.Action = 1;
        early.Text = QStringLiteral("early");
        qint16 tag = 0;
        const double sort = medianMicros(
            runs,
            [&] {
                alarms.LoadAlarms();
                tag = alarms.append(early);
            },
            [&] { alarms.SortAlarms(tag); });
        std::printf("%8d  %14.3f\n", n, sort / 1000.0);
    }

    const int passRuns = runs * 25;
    std::printf("\nOne due pass; median of %d runs\n", passRuns);
    std::printf("%8s  %-34s %12s\n", "events", "pass", "us");
    for (int n : {1000, 32767}) {
        MemorySettingsStore store;
        store.replaceSection(ModuleAlarms::Section, storedEvents(n, StoredOrder::Time));
        ModuleAlarms alarms(store, clock);
        alarms.LoadAlarms();
        const AlarmTable loaded = alarms.table();

        // The first pass of a minute handles the events of that minute (about n/1440 of them); a
        // second pass in the same minute finds them all handled.
        const QDateTime minute(clock.now().date().addDays(1), loaded[n / 2].AlarmTime.addSecs(5));
        qsizetype announced = 0;
        const double firstPass = medianMicros(
            passRuns,
            [&] {
                alarms.table() = loaded;
                alarms.table().detach();
            },
            [&] { announced = duePassAt(alarms.table(), minute).size(); });
        duePassAt(alarms.table(), minute);
        const double againPass = medianMicros(
            passRuns, [] {}, [&] { duePassAt(alarms.table(), minute); });

        std::printf("%8d  %-34s %12.2f\n", n,
                    qPrintable(QStringLiteral("first pass of %1 (%2 announced)")
                                   .arg(minute.toString(QStringLiteral("hh:mm")))
                                   .arg(announced)),
                    firstPass);
        std::printf("%8d  %-34s %12.2f\n", n, "second pass, same minute", againPass);
    }
    return 0;
}

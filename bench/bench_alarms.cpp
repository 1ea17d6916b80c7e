// SPDX-License-Identifier: GPL-3.0-or-later
// Times the alarm store on large tables: LoadAlarms (parse, check and sort) for 100, 1,000 and 32,767
// stored events, the sort on its own and after the editor appends an event, and one due pass over
// 1,000 and 32,767 events. Prints the median of several runs of each.
//   bench_alarms [runs]      (default 7; the due pass runs 25 times as many)
#include "MemorySettingsStore.h"
#include "alarms/DuePass.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/SortAlarms.h"
#include "alarms/StoredAlarm.h"
#include "platform/time/TimeSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class FixedTime : public TimeSource
{
public:
    QDateTime now() const override { return m_now; }
    QDateTime m_now{QDate(2026, 12, 14), QTime(10, 0, 30)};
};

enum class Layout
{
    Saved,
    Shuffled,
    Descending
};

const char* nameOf(Layout layout)
{
    switch (layout) {
    case Layout::Saved:
        return "in saved (time) order";
    case Layout::Shuffled:
        return "shuffled";
    case Layout::Descending:
        return "descending";
    }
    return "";
}

// n valid events with times spread over the day, in the given order, as one section.
SettingsPairs storedEvents(int n, Layout layout)
{
    QRandomGenerator random(12345);
    AlarmTable table;
    for (int i = 0; i < n; ++i) {
        AlarmRecord r;
        r.AlarmTime = QTime(0, 0).addSecs(int(random.bounded(1440)) * 60);
        r.Active = random.bounded(4) != 0;
        r.Action = 1;
        r.MsgStyle = quint8(random.bounded(4));
        const int mode = int(random.bounded(3));
        r.RepeatMode = QChar(u'0' + mode);
        if (mode == 1)
            r.Days = {1, 3, 5};
        else if (mode == 2)
            r.Days = {quint8(1 + random.bounded(31))};
        r.Text = QStringLiteral("Event number %1, with some words").arg(i);
        table.append(r);
    }
    const auto byTime = [](const AlarmRecord& a, const AlarmRecord& b) {
        return a.AlarmTime < b.AlarmTime;
    };
    if (layout == Layout::Saved)
        std::stable_sort(table.begin(), table.end(), byTime);
    else if (layout == Layout::Descending)
        std::stable_sort(table.rbegin(), table.rend(), byTime);
    SettingsPairs pairs;
    for (int i = 0; i < n; ++i)
        pairs.append({QString::number(i), composeStoredAlarm(table[i])});
    return pairs;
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
    FixedTime clock;

    std::printf("LoadAlarms (parse, check, sort) and SortAlarms alone; median of %d runs\n", runs);
    std::printf("%8s  %-26s %14s %14s\n", "events", "stored", "LoadAlarms ms", "SortAlarms ms");
    for (int n : {100, 1000, 32767}) {
        for (Layout layout : {Layout::Saved, Layout::Shuffled, Layout::Descending}) {
            MemorySettingsStore store;
            store.replaceSection(ModuleAlarms::Section, storedEvents(n, layout));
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
            std::printf("%8d  %-26s %14.3f %14.3f\n", n, nameOf(layout), load / 1000.0, sort / 1000.0);
        }
    }

    std::printf("\nThe editor's sort after appending an event earlier than all others; median of %d runs\n",
                runs);
    std::printf("%8s  %14s\n", "events", "SortAlarms ms");
    for (int n : {1000, 32767}) {
        MemorySettingsStore store;
        store.replaceSection(ModuleAlarms::Section, storedEvents(n - 1, Layout::Saved));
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
        store.replaceSection(ModuleAlarms::Section, storedEvents(n, Layout::Saved));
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

// SPDX-License-Identifier: GPL-3.0-or-later
// Times the list window on large tables, on the offscreen platform:
//  - opening it (Form_Load and show, until the list is filled and the window and the details of the
//    first line are drawn) with 1,000, 10,000 and 32,767 stored events, against LoadAlarms alone and
//    against opening with 1,000 events;
//  - adding one event through the editor ("Add", editor Form_Load, time, days and text entered, "OK")
//    to 1,000, 10,000 and 32,766 events, with the new time earlier than all, among the others and
//    later than all.
// After each addition it checks that the table and the list are in the order the exchange sort gives
// (worked out here by a plain exchange sort of its own) and that the new line is the current one; a
// wrong order exits with status 1. The timings only inform.
//   bench_scheduler [runs] [sizes...]     (default 5 runs; sizes replace 1000 10000 32766/32767)
#include "EventGenerator.h"
#include "MemorySettingsStore.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/StoredAlarm.h"
#include "scheduler/AlarmListLine.h"
#include "scheduler/frmAlarms.h"
#include "scheduler/frmSetAlarm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kOpenTargetMs = 1000.0;
const QString kNewText = QStringLiteral("The added event");

// n valid events, stored in time order as the program saves them or in random order as a hand-made
// file may hold them, with times between 00:01 and 23:58 so that 00:00 and 23:59
// are earlier and later than all of them; many share a minute, as any table this large must.
SettingsPairs storedEvents(int n, bool shuffled)
{
    return storedEvents(n, shuffled ? StoredOrder::Generated : StoredOrder::Time, 1, 24 * 60 - 2);
}

// Lets the window be exposed and painted, as the event loop does after show().
void drawn(QWidget& window)
{
    QApplication::processEvents();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

struct Scene
{
    MemorySettingsStore store;
    FakeTimeSource time{kBenchmarkNow};
    ModuleAlarms alarms{store, time};
    std::unique_ptr<frmAlarms> list;

    explicit Scene(int n, bool shuffled = true)
    {
        store.replaceSection(ModuleAlarms::Section, storedEvents(n, shuffled));
    }

    void open()
    {
        list = std::make_unique<frmAlarms>(alarms, store, time);
        list->Form_Load();
        list->show();
        drawn(*list);
    }

    void close()
    {
        // The benchmark never keeps what it added.
        list->bБылиИзменения = false;
        list->hide();
        list.reset();
    }
};

double medianMs(std::vector<qint64> nanos)
{
    std::sort(nanos.begin(), nanos.end());
    return double(nanos[nanos.size() / 2]) / 1e6;
}

template <typename Work> qint64 timed(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

// The exchange sort written out plainly: for each i, every later record strictly earlier than the one
// at i is exchanged with it. Returns the texts in the resulting order.
QStringList exchangeSorted(const AlarmTable& table)
{
    std::vector<std::pair<int, QString>> rows;
    for (const AlarmRecord& r : table)
        rows.emplace_back(r.AlarmTime.isValid() ? r.AlarmTime.msecsSinceStartOfDay() : -1, r.Text);
    const size_t count = rows.size();
    for (size_t i = 0; i + 1 < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if (rows[j].first < rows[i].first)
                std::swap(rows[i], rows[j]);
        }
    }
    QStringList texts;
    for (const auto& row : rows)
        texts << row.second;
    return texts;
}

// What is wrong with the table and the list after the addition; empty when all is right.
QString checkAfterAdd(const Scene& scene, const QStringList& expected)
{
    const AlarmTable& table = scene.alarms.table();
    const QListWidget& lines = *scene.list->lstAlarms;
    if (table.size() != expected.size())
        return QStringLiteral("%1 records, %2 expected").arg(table.size()).arg(expected.size());
    if (lines.count() != table.size())
        return QStringLiteral("%1 lines for %2 records").arg(lines.count()).arg(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table[i].Text != expected[i])
            return QStringLiteral("record %1 is \"%2\", \"%3\" expected")
                .arg(i)
                .arg(table[i].Text, expected[i]);
        if (table[i].Position != i)
            return QStringLiteral("record %1 has Position %2").arg(i).arg(table[i].Position);
        if (lines.item(int(i))->text() != alarmListLine(table[i]))
            return QStringLiteral("line %1 reads \"%2\"").arg(i).arg(lines.item(int(i))->text());
        if (i > 0 && table[i].AlarmTime < table[i - 1].AlarmTime)
            return QStringLiteral("record %1 is earlier than the one before it").arg(i);
    }
    const int added = int(expected.indexOf(kNewText));
    if (lines.currentRow() != added)
        return QStringLiteral("line %1 is current, the added event is at %2")
            .arg(lines.currentRow())
            .arg(added);
    return {};
}

template <typename T> T* control(QWidget& editor, const char* name)
{
    return editor.findChild<T*>(QString::fromUtf8(name));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::clamp(atoi(argv[i]), 2, int(MaxAlarms) - 1));
    const bool defaultSizes = sizes.empty();
    if (defaultSizes)
        sizes = {1000, 10000, int(MaxAlarms) - 1};

    std::printf("Opening the list window (Form_Load, show, drawn); median of %d runs\n", runs);
    std::printf("%8s %-10s %14s %12s %16s %18s %10s\n", "events", "stored", "LoadAlarms ms", "opening ms",
                "x LoadAlarms", "x first row", "of 1 s");
    {
        // The first window of the run also pays for loading fonts and styles.
        Scene warmUp(10);
        warmUp.open();
        warmUp.close();
    }
    double firstOpening = 0;
    for (size_t s = 0; s < sizes.size() * 2; ++s) {
        const bool shuffled = s % 2 == 1;
        const int n = defaultSizes && s / 2 + 1 == sizes.size() ? int(MaxAlarms) : sizes[s / 2];
        Scene scene(n, shuffled);
        std::vector<qint64> loads, openings;
        for (int r = 0; r < runs; ++r) {
            loads.push_back(timed([&] { scene.alarms.LoadAlarms(); }));
            openings.push_back(timed([&] { scene.open(); }));
            if (scene.list->lstAlarms->count() != n) {
                std::printf("FAIL: %d lines for %d events\n", scene.list->lstAlarms->count(), n);
                return 1;
            }
            scene.close();
        }
        const double load = medianMs(loads);
        const double opening = medianMs(openings);
        if (s == 0)
            firstOpening = opening;
        std::printf("%8d %-10s %14.1f %12.1f %16.1f %18.1f %9.0f%%\n", n, shuffled ? "shuffled" : "in order",
                    load, opening, opening / load, opening / firstOpening, 100.0 * opening / kOpenTargetMs);
    }

    std::printf("\nAdding one event through the editor (\"Add\" to \"OK\"); median of %d runs; "
                "order checked against a plain exchange sort\n",
                runs);
    std::printf("%8s %-22s %12s %12s %10s\n", "events", "new time", "adding ms", "x opening", "order");
    bool allRight = true;
    const std::pair<const char*, QString> placements[] = {{"00:00 (first)", QStringLiteral("00:00")},
                                                          {"12:00 (among equals)", QStringLiteral("12:00")},
                                                          {"23:59 (last)", QStringLiteral("23:59")}};
    for (const int n : sizes) {
        Scene scene(n, false);
        std::vector<qint64> openings;
        for (int r = 0; r < runs; ++r) {
            openings.push_back(timed([&] { scene.open(); }));
            scene.close();
        }
        const double opening = medianMs(openings);
        for (const auto& [name, when] : placements) {
            std::vector<qint64> adds;
            QString problem;
            for (int r = 0; r < runs && problem.isEmpty(); ++r) {
                scene.open();
                AlarmTable before = scene.alarms.table();
                AlarmRecord added;
                added.AlarmTime = QTime::fromString(when, QStringLiteral("hh:mm"));
                added.Text = kNewText;
                before.append(added);
                const QStringList expected = exchangeSorted(before);

                adds.push_back(timed([&] {
                    scene.list->ctlRegim->setText(frmAlarms::AddMode);
                    frmSetAlarm editor(*scene.list, scene.alarms, scene.store, scene.time);
                    editor.Form_Load();
                    editor.show();
                    control<QLineEdit>(editor, "txtTime")->setText(when);
                    control<QComboBox>(editor, "cmbRDay")->setCurrentIndex(1);
                    auto* days = control<QListWidget>(editor, "lstDay");
                    days->item(0)->setSelected(true);
                    days->item(4)->setSelected(true);
                    control<QPlainTextEdit>(editor, "txtShell")->setPlainText(kNewText);
                    editor.btn_Click(0);
                    drawn(*scene.list);
                }));
                problem = checkAfterAdd(scene, expected);
                scene.close();
            }
            std::printf("%8d %-22s %12.1f %12.2f %10s\n", n, name, medianMs(adds), medianMs(adds) / opening,
                        problem.isEmpty() ? "right" : "WRONG");
            if (!problem.isEmpty()) {
                std::printf("FAIL: %s\n", qPrintable(problem));
                allRight = false;
            }
        }
    }
    return allRight ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What a huge message costs, on the offscreen platform: building and showing its announcement box, and
// opening the list window with it among ten events, for messages of 30 characters (the baseline), of
// as many characters as a box shows, of 1 MB and of 10 MB (as a hand-edited file may hold). Each is the
// median of a few runs, printed with its ratio to the baseline of the same run; the figures inform, nothing
// is judged.
//   bench_huge_message [runs]     (default 5)
#include "EventGenerator.h"
#include "MemorySettingsStore.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/StoredAlarm.h"
#include "platform/widgets/MessageBox.h"
#include "scheduler/frmAlarms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A message of about `size` characters in lines of a sentence each, as a pasted text would be.
QString message(qsizetype size)
{
    const QString sentence = QStringLiteral("Bring the papers for the meeting, and the keys. ");
    QString text;
    text.reserve(size + sentence.size());
    while (text.size() < size)
        text += sentence;
    text.truncate(size);
    return text;
}

double medianMs(std::vector<qint64> nanos)
{
    std::sort(nanos.begin(), nanos.end());
    return double(nanos[nanos.size() / 2]) / 1e6;
}

// From the call until the box is on the screen and closed again.
qint64 timeAnnouncementBox(const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            static_cast<QMessageBox*>(box)->accept();
    });
    MessageBox::show(nullptr, {QStringLiteral("Hey, sclerotic! :-)"), text, MessageBox::Icon::Information,
                               QMessageBox::Ok, true});
    return timer.nsecsElapsed();
}

// Loading ten events, one of them with `text`, filling the list and drawing the window.
qint64 timeListOpening(const QString& text)
{
    MemorySettingsStore store;
    FakeTimeSource time(kBenchmarkNow);
    ModuleAlarms alarms(store, time);
    SettingsPairs pairs;
    for (int i = 0; i < 10; ++i) {
        AlarmRecord r;
        r.AlarmTime = QTime(8 + i, 0);
        r.Active = true;
        r.RepeatMode = QChar(u'0');
        r.Action = 1;
        r.Text = i == 3 ? text : QStringLiteral("Event %1").arg(i);
        pairs.append({QString::number(i), composeStoredAlarm(r)});
    }
    store.replaceSection(ModuleAlarms::Section, pairs);

    QElapsedTimer timer;
    timer.start();
    frmAlarms list(alarms, store, time);
    list.Form_Load();
    list.show();
    for (int i = 0; i < 100 && !(list.windowHandle() && list.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
    const qint64 took = timer.nsecsElapsed();
    if (list.lstAlarms->count() != 10)
        std::printf("FAIL: %d lines for 10 events\n", list.lstAlarms->count());
    list.hide();
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    // The first window of the run also pays for loading fonts and styles.
    timeAnnouncementBox(message(30));
    timeListOpening(message(30));

    std::printf("A huge message; median of %d runs, ratio to the 30-character message of this run\n", runs);
    std::printf("%12s %14s %10s %16s %10s\n", "message", "box ms", "x short", "list opening ms", "x short");
    double shortBox = 0;
    double shortList = 0;
    for (const qsizetype size :
         {qsizetype(30), MessageBox::kMaxShownChars, qsizetype(1) << 20, qsizetype(10) << 20}) {
        const QString text = message(size);
        std::vector<qint64> boxes, lists;
        for (int r = 0; r < runs; ++r) {
            boxes.push_back(timeAnnouncementBox(text));
            lists.push_back(timeListOpening(text));
        }
        const double box = medianMs(boxes);
        const double list = medianMs(lists);
        if (size == 30) {
            shortBox = box;
            shortList = list;
        }
        std::printf("%12lld %14.1f %10.2f %16.1f %10.2f\n", static_cast<long long>(size), box, box / shortBox,
                    list, list / shortList);
    }
    return 0;
}

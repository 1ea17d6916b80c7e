// SPDX-License-Identifier: GPL-3.0-or-later
// What a large settings file costs, through the real file store in a temporary folder: the check at
// start (FileSettingsStore::prepare), loading the events (LoadAlarms) and the list's save of one changed
// event (SaveAlarms), for a file of 20 MB and one of 200 MB (4,000 and 40,000 events of 5,000
// characters; the clock holds 32,767 of them, the rest stay in the file). For each step it prints the wall
// and processor time and the peak resident memory of the process (VmHWM of /proc/self/status, reset
// before each step through /proc/self/clear_refs), as ratios to the file's size, and the 200 MB file's
// processor time as a ratio to the 20 MB file's; the figures inform, nothing is judged. Sizes are in MB
// of 10^6 bytes; "RSS before" is what was resident as the step began (the table, after the load).
//   bench_large_file [folder]     (default: a new folder in the temporary folder)
#include "FakeTimeSource.h"
#include "alarms/ModuleAlarms.h"
#include "platform/settings/FileSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr qsizetype kMessageSize = 5000;

// A figure of /proc/self/status in bytes ("VmHWM:", the resident set's peak since the last reset, or
// "VmRSS:", the resident set now); -1 where the system does not say.
qint64 statusBytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.sliced(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// From now on the peak is measured afresh, from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Processor time of this process so far, user and system, in seconds: on a busy machine the wall clock
// measures the other programs too.
double processorSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Step
{
    double seconds = 0;
    double processor = 0;
    qint64 before = 0;
    qint64 peak = 0;
};

Step measure(const std::function<void()>& step)
{
    resetPeak();
    const qint64 before = statusBytes("VmRSS:");
    const double processorBefore = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    step();
    return {double(timer.nsecsElapsed()) / 1e9, processorSeconds() - processorBefore, before,
            statusBytes("VmHWM:")};
}

// `events` events of kMessageSize characters each, in time order as the program saves them.
qint64 writeFile(const QString& path, int events)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    file.write("[Options]\nLeft=1500\nTop=1500\n\n[Alarms]\n");
    QByteArray filler(kMessageSize, 'x');
    for (int i = 0; i < events; ++i) {
        const int minute = int(qint64(i) * 1440 / events);
        file.write(QStringLiteral("%1=%2:%3Y010 Event %4 ")
                       .arg(i)
                       .arg(minute / 60, 2, 10, QLatin1Char('0'))
                       .arg(minute % 60, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toUtf8());
        file.write(filler);
        file.write("\n");
    }
    return file.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::optional<QTemporaryDir> temporary;
    QString folder;
    if (argc > 1) {
        folder = QString::fromLocal8Bit(argv[1]);
    } else {
        temporary.emplace();
        folder = temporary->path();
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Quorvinet.conf"));
    FakeTimeSource clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 30)));

    std::printf("%8s %7s  %-24s %7s %6s %12s %10s %9s %10s\n", "file MB", "events", "step", "wall s", "CPU s",
                "CPU s/100MB", "RSS before", "peak RSS", "peak/file");
    double smallSeconds[3] = {};
    for (const int events : {4000, 40000}) {
        const qint64 size = writeFile(path, events);
        if (size <= 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        const double mb = double(size) / 1e6;
        Step steps[3];
        {
            FileSettingsStore store(path);
            ModuleAlarms alarms(store, clock);
            steps[0] = measure([&] { store.prepare(); });
            steps[1] = measure([&] { alarms.LoadAlarms(); });
            if (alarms.count() != std::min(events, int(MaxAlarms))) {
                std::fprintf(stderr, "loaded %d events of %d\n", int(alarms.count()), events);
                return 1;
            }
            alarms.record(0).Active = false;
            bool saved = false;
            steps[2] = measure([&] { saved = alarms.SaveAlarms(); });
            if (!saved) {
                std::fprintf(stderr, "the save failed: %s\n", qPrintable(store.lastProblem()));
                return 1;
            }
        }
        const char* names[3] = {"prepare (start check)", "LoadAlarms", "SaveAlarms (one change)"};
        for (int i = 0; i < 3; ++i) {
            std::printf("%8.1f %7d  %-24s %7.2f %6.2f %12.2f %10.1f %9.1f %9.2fx", mb, events, names[i],
                        steps[i].seconds, steps[i].processor, steps[i].processor / mb * 100,
                        double(steps[i].before) / 1e6, double(steps[i].peak) / 1e6,
                        double(steps[i].peak) / double(size));
            if (events == 4000)
                smallSeconds[i] = steps[i].processor;
            else
                std::printf("  (CPU %.1fx the 20 MB file's)",
                            steps[i].processor / std::max(smallSeconds[i], 1e-3));
            std::printf("\n");
        }
        QFile::remove(path);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/ClockChangeWatch.h"
#include "platform/time/TimeSource.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#include <unistd.h>

// The zone file of a folder of the test's own stands in for /etc/localtime. (Setting the system clock,
// the other half of what the watch hears, takes a privilege no test has.)
class TestClockChangeWatch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    void zoneFileReplacedOrWrittenTells_data();
    void zoneFileReplacedOrWrittenTells();
    void theClockIsWatched();
};

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

void TestClockChangeWatch::zoneFileReplacedOrWrittenTells_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a new file renamed over it") << QStringLiteral("rename");
    QTest::newRow("a new link in its place") << QStringLiteral("link");
    QTest::newRow("written over") << QStringLiteral("write");
}

void TestClockChangeWatch::zoneFileReplacedOrWrittenTells()
{
    QFETCH(QString, how);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString zone = folder.filePath(QStringLiteral("localtime"));
    writeFile(zone, "old zone");
    qputenv("TZ", "UTC");
    tzset();
    qint64 utc = QDateTime(QDate(2026, 12, 14), QTime(8, 0, 10), Qt::UTC).toMSecsSinceEpoch();
    const SystemTimeSource time([&utc] { return utc; });
    QCOMPARE(time.now().time(), QTime(8, 0, 10));

    ClockChangeWatch watch(zone);
    QSignalSpy changed(&watch, &ClockChangeWatch::changed);
    // Another file of the folder changing is no news: its event is in the kernel's queue once the
    // write returns, and one turn of the event loop reads it.
    writeFile(folder.filePath(QStringLiteral("hostname")), "other");
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    if (how == u"rename") {
        writeFile(folder.filePath(QStringLiteral("localtime.new")), "new zone");
        QCOMPARE(::rename(qPrintable(folder.filePath(QStringLiteral("localtime.new"))), qPrintable(zone)), 0);
    } else if (how == u"link") {
        QVERIFY(QFile::remove(zone));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("hostname")), zone));
    } else {
        writeFile(zone, "new zone");
    }
    QVERIFY(changed.wait(5000));
    // The readers of the time look the zone up again at once, within the same minute.
    QCOMPARE(time.now().time(), QTime(17, 0, 10));
}

void TestClockChangeWatch::theClockIsWatched()
{
    // Linux has given the timer that a setting of the clock cancels since 2.6.28.
    ClockChangeWatch watch(QStringLiteral("/etc/localtime"));
    QVERIFY(watch.watchesClock());
}

QTEST_GUILESS_MAIN(TestClockChangeWatch)
#include "tst_clockchangewatch.moc"

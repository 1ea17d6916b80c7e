// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/TimeSource.h"

#include <QTest>

#include <ctime>

namespace {

// 2026-03-29 00:59:30 UTC: thirty seconds before Europe/Berlin moves from +01:00 to +02:00.
const qint64 kBeforeSummerTime = QDateTime(QDate(2026, 3, 29), QTime(0, 59, 30), Qt::UTC).toMSecsSinceEpoch();

// Sets TZ and then calls tzset so the C library's local-time conversions use the new zone at once;
// cleanup sets UTC again after each test.
void setZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestTimeSource : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setZone("UTC"); }
    void followsTheSystemClockAndZone();
    void followsDaylightSavingAtTheMinute();
    void newZoneShowsFromTheNextMinute();
    void newZoneShowsAtOnceWhenToldOfIt();
};

void TestTimeSource::followsTheSystemClockAndZone()
{
    setZone("Asia/Kolkata");
    const SystemTimeSource time;
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = time.now();
    const QDateTime after = QDateTime::currentDateTime();
    // Built without a clock function, the source reads the real clock, so its reading must fall
    // between two readings of QDateTime taken around it.
    QVERIFY(before <= now && now <= after);
    // Asia/Kolkata is 5 hours 30 minutes ahead of UTC, which is 19800 seconds.
    QCOMPARE(now.offsetFromUtc(), 5 * 3600 + 1800);
}

void TestTimeSource::followsDaylightSavingAtTheMinute()
{
    setZone("Europe/Berlin");
    qint64 utc = kBeforeSummerTime;
    // The lambda captures utc by reference, so each later change to utc moves this source's clock
    // without building a new source.
    const SystemTimeSource time([&utc] { return utc; });
    QCOMPARE(time.now().time(), QTime(1, 59, 30));
    utc += 29'999;
    QCOMPARE(time.now().time(), QTime(1, 59, 59, 999));
    // The last millisecond brings the clock to 01:00:00 UTC, when Berlin moves to +02:00, so the
    // reading jumps from 01:59:59.999 to 03:00:00 and never shows 02:00.
    utc += 1;
    QCOMPARE(time.now().time(), QTime(3, 0, 0));
    QCOMPARE(time.now().date(), QDate(2026, 3, 29));
}

void TestTimeSource::newZoneShowsFromTheNextMinute()
{
    setZone("UTC");
    qint64 utc = kBeforeSummerTime;
    const SystemTimeSource time([&utc] { return utc; });
    QCOMPARE(time.now().time(), QTime(0, 59, 30));
    setZone("Asia/Kolkata");
    utc += 10'000;
    // Within the minute the zone is not looked up again.
    QCOMPARE(time.now().time(), QTime(0, 59, 40));
    // 00:59:40 plus 20 s is 01:00:00 UTC, a new minute, so the zone is looked up again and
    // Kolkata's offset turns this into 06:30.
    utc += 20'000;
    QCOMPARE(time.now().time(), QTime(6, 30, 0));
    QCOMPARE(time.now().offsetFromUtc(), 5 * 3600 + 1800);
}

void TestTimeSource::newZoneShowsAtOnceWhenToldOfIt()
{
    setZone("UTC");
    qint64 utc = kBeforeSummerTime;
    const SystemTimeSource time([&utc] { return utc; });
    // This source is made before the zone changes; reading it after zoneChanged checks that the
    // notice reaches a source other than the one it was called through.
    const std::unique_ptr<TimeSource> otherThreads = time.forAnotherThread();
    QCOMPARE(time.now().time(), QTime(0, 59, 30));
    QCOMPARE(otherThreads->now().offsetFromUtc(), 0);
    setZone("Asia/Kolkata");
    SystemTimeSource::zoneChanged();
    // Every reader, within the same minute.
    QCOMPARE(time.now().time(), QTime(6, 29, 30));
    QCOMPARE(otherThreads->now().offsetFromUtc(), 5 * 3600 + 1800);
    // And only once: the next reading of the minute keeps the offset it found.
    setZone("UTC");
    utc += 1000;
    // The reading stays at +05:30 even though TZ is back to UTC, so this shows 06:29:31 and not
    // 00:59:31.
    QCOMPARE(time.now().time(), QTime(6, 29, 31));
}

QTEST_GUILESS_MAIN(TestTimeSource)
#include "tst_timesource.moc"

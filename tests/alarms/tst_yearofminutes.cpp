// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "alarms/DuePass.h"
#include "alarms/ModuleAlarms.h"
#include "clock/MinuteTick.h"

#include <QMap>
#include <QTest>
#include <QTimeZone>

#include <ctime>

// The clock's minute tick and the due pass together, driven by the local wall-clock readings the
// program gets: a whole year of minutes in two time zones, checked against a count made from the
// calendar alone, and the wall clock jumping while the program runs.
class TestYearOfMinutes : public QObject
{
    Q_OBJECT

private slots:
    void everyAnnouncementOfAYear_data();
    void everyAnnouncementOfAYear();
    void wallClockJumps_data();
    void wallClockJumps();
};

namespace {

// One event as the test knows it, independently of the loader.
struct Event
{
    int hour, minute;
    bool active;
    int mode; // 0 every day, 1 days of the week, 2 days of the month
    QList<int> days;
    int action;
    int style;
    QString text;

    QString stored() const
    {
        QString value =
            QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
        value += QLatin1Char(active ? 'Y' : 'N') + QString::number(mode) + QString::number(action) +
                 QString::number(style);
        QStringList dayTexts;
        for (int d : days)
            dayTexts << QString::number(d);
        value += dayTexts.join(QLatin1Char(','));
        if (action <= 1)
            value += QLatin1Char(' ') + text;
        return value;
    }
};

// A few dozen events: every recurrence, on and off, every action, month days 29 to 31, days that never
// come, and minutes in and next to the hours that the clock changes skip or repeat in either zone.
const QList<Event>& yearEvents()
{
    static const QList<Event> events = {
        {0, 0, true, 0, {}, 1, 0, "e00 midnight"},
        {0, 59, true, 0, {}, 1, 0, "e01"},
        {1, 0, true, 0, {}, 1, 0, "e02"},
        {1, 30, true, 0, {}, 1, 1, "e03"},
        {1, 59, true, 0, {}, 1, 0, "e04"},
        {2, 0, true, 0, {}, 1, 2, "e05"},
        {2, 30, true, 0, {}, 1, 3, "e06"},
        {2, 59, true, 0, {}, 1, 0, "e07"},
        {3, 0, true, 0, {}, 1, 0, "e08"},
        {7, 30, true, 0, {}, 1, 0, "e09"},
        {12, 0, true, 0, {}, 1, 0, "e10"},
        {23, 59, true, 0, {}, 1, 0, "e11"},
        {7, 30, false, 0, {}, 1, 0, "e12 off"},
        {2, 30, false, 0, {}, 1, 0, "e13 off"},
        {9, 0, true, 0, {}, 0, 0, "e14 a note"},
        {9, 0, true, 0, {}, 2, 0, ""},
        {9, 0, true, 0, {}, 3, 0, ""},
        {8, 15, true, 1, {1, 3, 5}, 1, 2, "e17 Mon Wed Fri"},
        {2, 30, true, 1, {6, 7}, 1, 0, "e18 weekends"},
        {1, 30, true, 1, {7}, 1, 0, "e19 Sundays"},
        {23, 59, true, 1, {1, 2, 3, 4, 5, 6, 7}, 1, 0, "e20 all week"},
        {10, 0, true, 1, {15}, 1, 0, "e21 weekday 15"},
        {10, 0, false, 1, {1, 2}, 1, 0, "e22 off"},
        {2, 15, true, 1, {7}, 1, 1, "e23 Sundays"},
        {12, 0, true, 2, {29}, 1, 0, "e24 29th"},
        {12, 0, true, 2, {30}, 1, 0, "e25 30th"},
        {12, 0, true, 2, {31}, 1, 0, "e26 31st"},
        {0, 0, true, 2, {29, 30, 31}, 1, 0, "e27 month ends"},
        {23, 59, true, 2, {31}, 1, 1, "e28 31st"},
        {6, 0, true, 2, {0}, 1, 0, "e29 day 0"},
        {2, 30, true, 2, {8, 29}, 1, 0, "e30"},
        {2, 30, true, 2, {1, 25}, 1, 0, "e31"},
        {1, 15, true, 2, {1}, 1, 0, "e32"},
        {18, 45, false, 2, {29, 30, 31}, 1, 0, "e33 off"},
        {12, 0, true, 2, {1, 15}, 0, 0, "e34 a note"},
        {12, 0, true, 2, {29}, 1, 1, "e35 29th"},
    };
    return events;
}

// The calendar's own answer, worked out without the loader, the due pass or the platform's weekday:
// the Julian day 0 was a Monday.
bool isEventDay(const Event& e, const QDate& date)
{
    if (e.mode == 0)
        return true;
    const int day = e.mode == 1 ? static_cast<int>(date.toJulianDay() % 7) + 1 : date.day();
    return e.days.contains(day);
}

// Whether the wall clock of `zone` shows this minute on this day at all: some instant must have it as
// its local reading. Both zones only ever differ from standard time by one hour.
bool wallMinuteExists(const QTimeZone& zone, const QDate& date, int hour, int minute)
{
    const qint64 wallSecs = QDateTime(date, QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
    const int standard = zone.standardTimeOffset(QDateTime(date, QTime(12, 0), Qt::UTC));
    for (const int offset : {standard, standard + 3600}) {
        const QDateTime instant = QDateTime::fromSecsSinceEpoch(wallSecs - offset, Qt::UTC);
        if (zone.offsetFromUtc(instant) == offset)
            return true;
    }
    return false;
}

QString dayKey(const QString& text, const QDate& date)
{
    return text + QLatin1Char('@') + date.toString(Qt::ISODate);
}

void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

void TestYearOfMinutes::everyAnnouncementOfAYear_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("springForward");
    QTest::addColumn<QDate>("fallBack");
    QTest::addColumn<QTime>("repeatedFrom");

    QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << QDate(2026, 10, 25)
                                   << QTime(2, 0);
    QTest::newRow("America/New_York")
        << QByteArray("America/New_York") << QDate(2026, 3, 8) << QDate(2026, 11, 1) << QTime(1, 0);
}

void TestYearOfMinutes::everyAnnouncementOfAYear()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, springForward);
    QFETCH(QDate, fallBack);
    QFETCH(QTime, repeatedFrom);

    useZone(zone);
    const QTimeZone tz(zone);
    QVERIFY(tz.isValid());

    // The walk: from half a minute before the year to its end, one reading in every minute of real time,
    // at a different second each time, as the local wall clock shows it.
    const QDateTime start(QDate(2025, 12, 31), QTime(23, 59, 30));
    const QDateTime end(QDate(2027, 1, 1), QTime(0, 0));
    const QTime startMinute(start.time().hour(), start.time().minute());
    // The readings are the process's local time; the oracle works from the zone's own rules.
    QCOMPARE(start.offsetFromUtc(), tz.offsetFromUtc(start));
    QCOMPARE(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(),
             tz.offsetFromUtc(QDateTime(QDate(2026, 7, 1), QTime(12, 0), tz)));

    const QList<Event>& events = yearEvents();
    QHash<QString, const Event*> byText;
    SettingsPairs stored;
    for (qsizetype i = 0; i < events.size(); ++i) {
        stored.append({QString::number(i), events[i].stored()});
        if (!events[i].text.isEmpty())
            byText.insert(events[i].text, &events[i]);
    }
    MemorySettingsStore store;
    store.replaceSection(QStringLiteral("Alarms"), stored);
    FakeTimeSource clock(start);
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(events.size()));

    MinuteTick tick;
    QMap<QString, int> heard;
    QList<QDateTime> dateRefreshes;
    const qint64 firstMinute = QDateTime(start.date(), startMinute).toSecsSinceEpoch();
    const qint64 minutes = (end.toSecsSinceEpoch() - firstMinute) / 60;
    for (qint64 k = 0; k < minutes; ++k) {
        const qint64 second = k == 0 ? start.time().second() : (k * 37) % 60;
        const QDateTime now = QDateTime::fromSecsSinceEpoch(firstMinute + 60 * k + second);
        const MinuteTick::Step step = tick.check(now);
        if (!step.newMinute)
            continue;
        if (step.refreshDate)
            dateRefreshes.append(now);
        clock.set(now);
        for (const Announcement& a : alarms.duePass()) {
            const Event* e = byText.value(a.text);
            QVERIFY2(
                e, qPrintable(QStringLiteral("unknown announcement '%1' at %2").arg(a.text, now.toString())));
            QVERIFY2(now.time().hour() == e->hour && now.time().minute() == e->minute,
                     qPrintable(QStringLiteral("'%1' announced at %2").arg(a.text, now.toString())));
            QCOMPARE(a.msgStyle, quint8(e->style));
            ++heard[dayKey(a.text, now.date())];
        }
    }

    // The calendar's count: an active message event once on each of its days whose minute the wall
    // clock shows, except on the first day for minutes that had come when the clock started.
    QMap<QString, int> expected;
    int skippedMinutes = 0;
    for (QDate date = start.date(); date < end.date(); date = date.addDays(1)) {
        for (const Event& e : events) {
            if (!e.active || e.action != 1 || !isEventDay(e, date))
                continue;
            if (date == start.date() && QTime(e.hour, e.minute) <= startMinute)
                continue;
            if (!wallMinuteExists(tz, date, e.hour, e.minute)) {
                QCOMPARE(date, springForward);
                ++skippedMinutes;
                continue;
            }
            ++expected[dayKey(e.text, date)];
        }
    }
    QVERIFY(skippedMinutes > 0);
    QVERIFY(!wallMinuteExists(tz, springForward, 2, 30));
    QVERIFY(wallMinuteExists(tz, fallBack, repeatedFrom.hour(), 30));

    // Compared key by key, so that a difference names the event and the day.
    QStringList missing, extra;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (heard.value(it.key()) != it.value())
            missing << QStringLiteral("%1 (heard %2 times)").arg(it.key()).arg(heard.value(it.key()));
    for (auto it = heard.cbegin(); it != heard.cend(); ++it)
        if (!expected.contains(it.key()))
            extra << QStringLiteral("%1 (heard %2 times)").arg(it.key()).arg(it.value());
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not heard exactly once: ") +
                                           missing.mid(0, 10).join(QStringLiteral(", "))));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("heard on no day of theirs: ") +
                                         extra.mid(0, 10).join(QStringLiteral(", "))));

    // The date is refreshed at the first tick, at each midnight, and when the clock goes back an hour.
    const int midnights = static_cast<int>(start.date().daysTo(end.date())) - 1;
    QCOMPARE(dateRefreshes.size(), 1 + midnights + 1);
    QCOMPARE(dateRefreshes.first(), start);
    int setBack = 0;
    for (const QDateTime& at : dateRefreshes.mid(1)) {
        if (at.time() < QTime(0, 1))
            continue;
        ++setBack;
        QCOMPARE(at.date(), fallBack);
        QCOMPARE(QTime(at.time().hour(), at.time().minute()), repeatedFrom);
    }
    QCOMPARE(setBack, 1);
}

void TestYearOfMinutes::wallClockJumps_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("jumpAt");
    QTest::addColumn<int>("jumpSecs");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<int>("dateRefreshes");

    // 14 December 2026 is a Monday, far from any clock change.
    auto at = [](int d, int hh, int mm, int ss, int ms = 0) {
        return QDateTime(QDate(2026, 12, d), QTime(hh, mm, ss, ms));
    };
    QTest::newRow("forward an hour: the skipped minutes are not caught up")
        << at(14, 7, 45, 10, 250) << at(14, 7, 50, 20, 500) << 3600 << at(14, 9, 30, 0)
        << QStringList{"07:47Y010 07:47", "08:00Y010 08:00", "08:55Y010 08:55"}
        << QStringList{"14 07:47 07:47", "14 08:55 08:55"} << 1;
    QTest::newRow("back ten minutes: nothing twice")
        << at(14, 7, 20, 0, 640) << at(14, 7, 35, 10, 0) << -600 << at(14, 8, 0, 0)
        << QStringList{"07:28Y010 07:28", "07:30Y010 07:30", "07:40Y010 07:40"}
        << QStringList{"14 07:28 07:28", "14 07:30 07:30", "14 07:40 07:40"} << 2;
    QTest::newRow("back ten minutes across midnight: nothing twice on either day")
        << at(14, 23, 50, 0, 5) << at(15, 0, 5, 0, 0) << -600 << at(15, 0, 20, 0)
        << QStringList{"23:58Y010 23:58", "00:00Y010 00:00", "00:03Y010 00:03", "00:12Y010 00:12"}
        << QStringList{"14 23:58 23:58", "15 00:00 00:00", "15 00:03 00:03", "15 00:12 00:12"}
        // The first tick, both midnights, and the set back, which takes the date back a day.
        << 4;
    QTest::newRow("suspended for three minutes: the minute of waking counts, the slept ones do not")
        << at(14, 7, 25, 3, 900) << at(14, 7, 29, 30, 400) << 180 << at(14, 7, 40, 0)
        << QStringList{"07:30Y010 07:30", "07:31Y010 07:31", "07:32Y010 07:32", "07:33Y010 07:33"}
        << QStringList{"14 07:32 07:32", "14 07:33 07:33"} << 1;
    QTest::newRow("asleep in an event's minute, awake a day later in the same minute: announced again")
        << at(14, 8, 59, 50, 0) << at(14, 9, 0, 10, 0) << 86400 + 30 << at(15, 9, 3, 0)
        << QStringList{"09:00Y010 09:00", "09:01Y010 09:01"}
        << QStringList{"14 09:00 09:00", "15 09:00 09:00", "15 09:01 09:01"} << 2;
    QTest::newRow("a day forward within the minute: the same minute text on the new day counts")
        << at(14, 9, 0, 2, 0) << at(14, 9, 0, 20, 0) << 86400 << at(15, 9, 1, 30)
        << QStringList{"09:00Y010 09:00"} << QStringList{"15 09:00 09:00"} << 2;
}

void TestYearOfMinutes::wallClockJumps()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, jumpAt);
    QFETCH(int, jumpSecs);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, events);
    QFETCH(QStringList, heard);
    QFETCH(int, dateRefreshes);

    useZone("Europe/Berlin");
    MemorySettingsStore store;
    SettingsPairs stored;
    for (qsizetype i = 0; i < events.size(); ++i)
        stored.append({QString::number(i), events[i]});
    store.replaceSection(QStringLiteral("Alarms"), stored);
    FakeTimeSource clock(start);
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();

    // The clock ticks as the program does: each tick reads the wall clock, shows it, acts on a new
    // minute and arms the next tick for just after the next wall-clock second. Between two ticks the
    // wall clock jumps once; a suspended machine's timers stand still, which looks the same to it.
    MinuteTick tick;
    QStringList announced;
    int refreshes = 0;
    bool jumped = false;
    QDateTime previous;  // the previous tick, when it came on time
    bool onTime = false; // the first tick and the first after the jump come whenever they come
    QDateTime now = start;
    while (now < end) {
        const MinuteTick::Step step = tick.check(now);
        if (step.newMinute) {
            refreshes += step.refreshDate ? 1 : 0;
            clock.set(now);
            for (const Announcement& a : alarms.duePass())
                announced << now.toString(QStringLiteral("dd hh:mm ")) + a.text;
        }

        // What the digits show: after the first tick and the first one after the jump, every tick
        // comes on its second (a reading drops the part of the millisecond already passed).
        if (onTime) {
            QCOMPARE(now.time().msec(), 0);
            if (previous.isValid())
                QCOMPARE(previous.msecsTo(now), 1000);
            previous = now;
        }
        onTime = true;

        QDateTime next = now.addMSecs(msecsToNextSecond(now.time()));
        if (!jumped && next >= jumpAt) {
            const QDateTime landed = jumpAt.addSecs(jumpSecs);
            next = next.addSecs(jumpSecs);
            // The first tick after the jump shows the new time, at most a second late.
            QVERIFY(next >= landed);
            QVERIFY(landed.msecsTo(next) <= 1000);
            jumped = true;
            onTime = false;
            previous = QDateTime();
        }
        now = next;
    }
    QVERIFY(jumped);
    QCOMPARE(announced, heard);
    QCOMPARE(refreshes, dateRefreshes);
}

QTEST_GUILESS_MAIN(TestYearOfMinutes)
#include "tst_yearofminutes.moc"

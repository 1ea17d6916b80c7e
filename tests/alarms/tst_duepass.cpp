// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlarmTestSupport.h"
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "alarms/DuePass.h"
#include "alarms/ModuleAlarms.h"

#include <QTest>

#include <ctime>

// The due pass driven the way the clock drives it, minute after minute through real calendars, with
// the local time zone Europe/Berlin so that the nights of the clock changes are real ones.
class TestDuePass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDayOncePerDay();
    void weekdaysOneThreeFive();
    void monthDay31OnlyInLongMonths();
    void dayZeroAndWeekdayFifteenNever();
    void startAfterTheMinuteWaitsForTomorrow_data();
    void startAfterTheMinuteWaitsForTomorrow();
    void sameMinuteInTableOrder();
    void silentActionsAreHandled();
    void dueOncePerDayAcrossClockSetBack();
    void clockSetBackOverMidnight_data();
    void clockSetBackOverMidnight();
    void inactiveEventIsSilentButHandled();
    void springForwardNight();
    void autumnBackNight();
    void emptyTablePassesQuietly();
};

namespace {

struct Heard
{
    QDateTime at;
    QString text;
    quint8 msgStyle;
};

struct Setup
{
    MemorySettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms{store, clock};

    Setup(const QDateTime& start, const SettingsPairs& values)
        : clock(start)
    {
        store.replaceSection("Alarms", values);
        alarms.LoadAlarms();
    }

    // Runs the due pass every `step` seconds until `until`, as the minute tick would (and more often,
    // which must change nothing), and collects what it announced.
    QList<Heard> walk(const QDateTime& until, int step = 60)
    {
        QList<Heard> heard;
        while (clock.now() < until) {
            for (const Announcement& a : alarms.duePass())
                heard.append({clock.now(), a.text, a.msgStyle});
            clock.advanceSecs(step);
        }
        return heard;
    }
};

QList<QDate> datesOf(const QList<Heard>& heard)
{
    QList<QDate> dates;
    for (const Heard& h : heard)
        dates << h.at.date();
    return dates;
}

QDateTime at(int y, int m, int d, int hh, int mm, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// Every announcement came in the event's own minute.
void checkMinutes(const QList<Heard>& heard, const QTime& minute)
{
    for (const Heard& h : heard)
        QCOMPARE(QTime(h.at.time().hour(), h.at.time().minute()), minute);
}

} // namespace

void TestDuePass::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCOMPARE(at(2026, 1, 15, 12, 0).offsetFromUtc(), 3600);
    QCOMPARE(at(2026, 7, 15, 12, 0).offsetFromUtc(), 7200);
}

void TestDuePass::everyDayOncePerDay()
{
    Setup s(at(2026, 12, 14, 0, 0, 20), {{"0", "07:30Y010 Wake up"}});

    const QList<Heard> heard = s.walk(at(2026, 12, 17, 0, 0), 30);
    QCOMPARE(datesOf(heard), QList<QDate>({QDate(2026, 12, 14), QDate(2026, 12, 15), QDate(2026, 12, 16)}));
    checkMinutes(heard, QTime(7, 30));
    for (const Heard& h : heard) {
        QCOMPARE(h.text, QStringLiteral("Wake up"));
        QCOMPARE(h.msgStyle, quint8(0));
    }
}

void TestDuePass::weekdaysOneThreeFive()
{
    // 14 December 2026 is a Monday.
    Setup s(at(2026, 12, 14, 0, 0, 10), {{"0", "08:15Y1121,3,5 Team meeting"}});

    const QList<Heard> heard = s.walk(at(2026, 12, 28, 0, 0));
    QCOMPARE(datesOf(heard), QList<QDate>({QDate(2026, 12, 14), QDate(2026, 12, 16), QDate(2026, 12, 18),
                                           QDate(2026, 12, 21), QDate(2026, 12, 23), QDate(2026, 12, 25)}));
    checkMinutes(heard, QTime(8, 15));
    QCOMPARE(heard.first().msgStyle, quint8(2));
}

void TestDuePass::monthDay31OnlyInLongMonths()
{
    // February 2027 has 28 days and April 30.
    Setup s(at(2027, 1, 25, 0, 0, 5), {{"0", "12:00Y21031 Pay rent"}});

    const QList<Heard> heard = s.walk(at(2027, 5, 2, 0, 0));
    QCOMPARE(datesOf(heard), QList<QDate>({QDate(2027, 1, 31), QDate(2027, 3, 31)}));
    checkMinutes(heard, QTime(12, 0));
}

void TestDuePass::dayZeroAndWeekdayFifteenNever()
{
    Setup s(at(2027, 1, 1, 0, 0, 5), {{"0", "06:00Y2100 day zero"}, {"1", "06:00Y11015 weekday fifteen"}});
    QCOMPARE(s.alarms.count(), qint16(2));

    QVERIFY(s.walk(at(2027, 2, 12, 0, 0)).isEmpty());
    for (const AlarmRecord& r : s.alarms.table())
        QCOMPARE(r.LastDone, QDate(2027, 2, 11));
}

void TestDuePass::startAfterTheMinuteWaitsForTomorrow_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QDate>("first");

    QTest::newRow("started at 07:29") << QTime(7, 29) << QDate(2026, 12, 14);
    QTest::newRow("started at 07:29:59") << QTime(7, 29, 59) << QDate(2026, 12, 14);
    QTest::newRow("started at 07:30:00") << QTime(7, 30) << QDate(2026, 12, 15);
    QTest::newRow("started at 07:30:20") << QTime(7, 30, 20) << QDate(2026, 12, 15);
}

void TestDuePass::startAfterTheMinuteWaitsForTomorrow()
{
    QFETCH(QTime, start);
    QFETCH(QDate, first);

    Setup s(QDateTime(QDate(2026, 12, 14), start), {{"0", "07:30Y010 Wake up"}});
    const QList<Heard> heard = s.walk(at(2026, 12, 15, 23, 0), 20);
    QVERIFY(!heard.isEmpty());
    QCOMPARE(heard.first().at.date(), first);
    checkMinutes(heard, QTime(7, 30));
}

void TestDuePass::sameMinuteInTableOrder()
{
    // Sorted, the table reads C, A, B, D; the three of 07:30 are announced in that order.
    Setup s(at(2026, 12, 14, 7, 0),
            {{"0", "07:30Y010 B"}, {"1", "07:30Y012 A"}, {"2", "06:00Y010 C"}, {"3", "07:30Y013 D"}});
    s.clock.set(at(2026, 12, 14, 7, 30, 1));

    const QList<Announcement> announced = s.alarms.duePass();
    QCOMPARE(announced, QList<Announcement>(
                            {{QStringLiteral("A"), 2}, {QStringLiteral("B"), 0}, {QStringLiteral("D"), 3}}));
    QVERIFY(s.alarms.duePass().isEmpty());
}

void TestDuePass::silentActionsAreHandled()
{
    // 14 December 2026 is a Monday; the weekday message is for Tuesdays.
    Setup s(at(2026, 12, 14, 7, 0), {{"0", "07:30Y000 just a note"},
                                     {"1", "07:30Y020"},
                                     {"2", "07:30Y030"},
                                     {"3", "07:30Y1102 Tuesday"}});
    QCOMPARE(s.alarms.count(), qint16(4));
    for (const AlarmRecord& r : s.alarms.table())
        QCOMPARE(r.LastDone, QDate(2026, 12, 13));

    s.clock.set(at(2026, 12, 14, 7, 30));
    QVERIFY(s.alarms.duePass().isEmpty());
    for (const AlarmRecord& r : s.alarms.table())
        QCOMPARE(r.LastDone, QDate(2026, 12, 14));
}

void TestDuePass::dueOncePerDayAcrossClockSetBack()
{
    Setup s(at(2026, 12, 14, 7, 0), {{"0", "07:30Y010 Wake up"}});
    QCOMPARE(s.walk(at(2026, 12, 14, 7, 45)).size(), 1);

    s.clock.set(at(2026, 12, 14, 7, 0, 30));
    QVERIFY(s.walk(at(2026, 12, 14, 8, 0)).isEmpty());

    const QList<Heard> tomorrow = s.walk(at(2026, 12, 15, 8, 0));
    QCOMPARE(datesOf(tomorrow), QList<QDate>({QDate(2026, 12, 15)}));
}

void TestDuePass::clockSetBackOverMidnight_data()
{
    QTest::addColumn<QDateTime>("setBackTo");
    QTest::addColumn<QList<QDate>>("heardOn");

    // Announced on 15 December 2027 by a clock a year ahead, which the time service then sets right.
    QTest::newRow("a year, before the minute")
        << at(2026, 12, 14, 7, 29, 56) << QList<QDate>({QDate(2026, 12, 14), QDate(2026, 12, 15)});
    QTest::newRow("a year, in the minute")
        << at(2026, 12, 14, 7, 30, 10) << QList<QDate>({QDate(2026, 12, 14), QDate(2026, 12, 15)});
    QTest::newRow("a year, after the minute")
        << at(2026, 12, 14, 7, 31) << QList<QDate>({QDate(2026, 12, 15)});
    // Back to the evening before the day it was heard: that day does not hear it twice.
    QTest::newRow("to the evening before") << at(2027, 12, 14, 23, 59, 30) << QList<QDate>();
}

void TestDuePass::clockSetBackOverMidnight()
{
    QFETCH(QDateTime, setBackTo);
    QFETCH(QList<QDate>, heardOn);

    Setup s(at(2027, 12, 15, 7, 29, 55), {{"0", "07:30Y010 Wake up"}});
    QCOMPARE(datesOf(s.walk(at(2027, 12, 15, 7, 31), 5)), QList<QDate>({QDate(2027, 12, 15)}));

    s.clock.set(setBackTo);
    const QList<Heard> heard = s.walk(QDateTime(setBackTo.date().addDays(2), QTime(0, 0)), 20);
    QCOMPARE(datesOf(heard), heardOn);
    checkMinutes(heard, QTime(7, 30));
}

void TestDuePass::inactiveEventIsSilentButHandled()
{
    Setup s(at(2026, 12, 14, 7, 0), {{"0", "07:30N010 switched off"}});
    QVERIFY(s.walk(at(2026, 12, 14, 8, 0)).isEmpty());
    QCOMPARE(s.alarms.record(0).LastDone, QDate(2026, 12, 14));

    // Switched on again: heard from its next minute on, not caught up for today.
    s.alarms.record(0).Active = true;
    QVERIFY(s.walk(at(2026, 12, 14, 23, 59)).isEmpty());
    QCOMPARE(datesOf(s.walk(at(2026, 12, 15, 8, 0))), QList<QDate>({QDate(2026, 12, 15)}));
}

void TestDuePass::springForwardNight()
{
    // On 29 March 2026 the clocks in Berlin go from 01:59:59 straight to 03:00:00: the minutes from
    // 02:00 to 02:59 do not exist that night, so their events are not heard that day.
    Setup s(at(2026, 3, 28, 0, 0, 15), {{"0", "01:59Y010 01:59"},
                                        {"1", "02:00Y010 02:00"},
                                        {"2", "02:30Y010 02:30"},
                                        {"3", "02:59Y010 02:59"},
                                        {"4", "03:00Y010 03:00"},
                                        {"5", "03:30Y010 03:30"}});
    const QList<Heard> heard = s.walk(at(2026, 3, 31, 0, 0));

    QMap<QDate, QStringList> byDay;
    for (const Heard& h : heard) {
        QCOMPARE(h.at.toString(QStringLiteral("hh:mm")), h.text);
        byDay[h.at.date()] << h.text;
    }
    const QStringList all{"01:59", "02:00", "02:30", "02:59", "03:00", "03:30"};
    QCOMPARE(byDay.value(QDate(2026, 3, 28)), all);
    QCOMPARE(byDay.value(QDate(2026, 3, 29)), QStringList({"01:59", "03:00", "03:30"}));
    QCOMPARE(byDay.value(QDate(2026, 3, 30)), all);
}

void TestDuePass::autumnBackNight()
{
    // On 25 October 2026 the clocks in Berlin go from 02:59:59 summer time back to 02:00:00 winter
    // time: every minute from 02:00 to 02:59 comes twice, and is heard the first time only.
    Setup s(at(2026, 10, 24, 0, 0, 15), {{"0", "01:59Y010 01:59"},
                                         {"1", "02:00Y010 02:00"},
                                         {"2", "02:30Y010 02:30"},
                                         {"3", "02:59Y010 02:59"},
                                         {"4", "03:00Y010 03:00"}});
    const QList<Heard> heard = s.walk(at(2026, 10, 27, 0, 0), 20);

    QMap<QDate, QStringList> byDay;
    for (const Heard& h : heard) {
        QCOMPARE(h.at.toString(QStringLiteral("hh:mm")), h.text);
        byDay[h.at.date()] << h.text;
        if (h.at.date() == QDate(2026, 10, 25) && h.text.startsWith(QStringLiteral("02:")))
            QCOMPARE(h.at.offsetFromUtc(), 7200);
    }
    const QStringList all{"01:59", "02:00", "02:30", "02:59", "03:00"};
    QCOMPARE(byDay.value(QDate(2026, 10, 24)), all);
    QCOMPARE(byDay.value(QDate(2026, 10, 25)), all);
    QCOMPARE(byDay.value(QDate(2026, 10, 26)), all);
}

void TestDuePass::emptyTablePassesQuietly()
{
    AlarmTable table;
    QVERIFY(duePassAt(table, at(2026, 12, 14, 7, 30)).isEmpty());
    QVERIFY(table.isEmpty());
}

QTEST_GUILESS_MAIN(TestDuePass)
#include "tst_duepass.moc"

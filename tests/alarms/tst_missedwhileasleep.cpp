// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "alarms/MissedWhileAsleep.h"
#include "alarms/ModuleAlarms.h"
#include "clock/MinuteTick.h"

#include <QTest>

// The events that passed while the computer slept, with the clock driven as the program drives it: the
// minute tick and due pass each minute while awake, the computer asleep between the instants of a
// table, and the due pass again from the minute of waking.
class TestMissedWhileAsleep : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the start instant, the event lines stored under the keys "0", "1" and so on,
    // the sleeps as (going to sleep, waking) pairs, the end instant, what each sleep reports as
    // "n: dd hh:mm text" and what the due pass announces while awake as "dd hh:mm text".
    void toldOnceAnnouncedNever_data();
    void toldOnceAnnouncedNever();
    void longSleepsAreBounded();
};

namespace {

using Sleeps = QList<QPair<QDateTime, QDateTime>>;

// 14 December 2026 is a Monday.
QDateTime at(int day, int hh, int mm, int ss = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hh, mm, ss));
}

// Members are built in declaration order, so store and time already exist when alarms is built
// from them on the next lines.
struct Clock
{
    MemorySettingsStore store;
    FakeTimeSource time;
    ModuleAlarms alarms{store, time};
    MinuteTick tick;
    // Each entry is "dd hh:mm text", stamped with the tick that announced it, e.g. "14 08:00
    // before".
    QStringList announced;
    // The last instant ticked, including ticks inside a minute already seen, whereas time only
    // moves when a new minute starts.
    QDateTime now;

    Clock(const QDateTime& start, const QStringList& events)
        : time(start)
        , now(start)
    {
        // The events are written under the keys "0", "1", … in the row's order, and then read back
        // through the load as the program would read them.
        SettingsPairs stored;
        for (qsizetype i = 0; i < events.size(); ++i)
            stored.append({QString::number(i), events[i]});
        store.replaceSection(QStringLiteral("Alarms"), stored);
        alarms.LoadAlarms();
        // The start instant goes through tickAt like any later one, so an event due in the
        // starting minute is announced.
        tickAt(start);
    }

    void tickAt(const QDateTime& t)
    {
        now = t;
        // A tick inside a minute already seen only moves now: the fake time is not set and the due
        // pass does not run again, so each minute is passed at most once while awake.
        if (!tick.check(t).newMinute)
            return;
        time.set(t);
        for (const Announcement& a : alarms.duePass())
            announced << t.toString(QStringLiteral("dd hh:mm ")) + a.text;
    }

    // Awake until `until`: a tick in every minute, and one at `until`. A time before now is the clock
    // set back.
    void awakeUntil(const QDateTime& until)
    {
        while (now < until) {
            // The start of the minute after now, e.g. now 08:30:10 gives 08:31:00.
            const QDateTime next =
                QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(60);
            // The loop stops short of until so the tick at until below happens exactly once, even
            // when until is a whole minute; when until is before now, the loop never runs and only
            // that one tick follows.
            if (next >= until)
                break;
            tickAt(next);
        }
        tickAt(until);
    }
};

} // namespace

void TestMissedWhileAsleep::toldOnceAnnouncedNever_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<Sleeps>("sleeps");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("announced");

    // The 08:00 event is announced before the sleep at 08:30:10, 09:30 falls inside it and is told
    // by sleep 1, and 11:00 is announced after waking at 10:15:20.
    QTest::newRow("before, inside and after the sleep")
        << at(14, 7, 59, 30) << QStringList{"08:00Y010 before", "09:30Y010 inside", "11:00Y010 after"}
        << Sleeps{{at(14, 8, 30, 10), at(14, 10, 15, 20)}} << at(14, 11, 30)
        << QStringList{"1: 14 09:30 inside"} << QStringList{"14 08:00 before", "14 11:00 after"};
    // From the row names, only events whose days include Monday the 14th and that are switched on
    // are told, and the note is not told.
    QTest::newRow("each event by its own days and on/off state")
        << at(14, 8, 0)
        << QStringList{"09:00Y1102 Tuesdays",  "09:00Y1101,3 Mondays",   "09:00Y21014 the 14th",
                       "09:00Y21015 the 15th", "09:00N010 switched off", "09:00Y000 a note",
                       "09:00Y010 every day"}
        << Sleeps{{at(14, 8, 30), at(14, 10, 0)}} << at(14, 10, 30)
        << QStringList{"1: 14 09:00 Mondays", "1: 14 09:00 the 14th", "1: 14 09:00 every day"}
        << QStringList{};
    // The events are listed out of order, yet the told list runs in time order across midnight;
    // 07:00 comes after waking at 06:59:30, so it is announced and not told.
    QTest::newRow("across midnight, in time order")
        << at(14, 22, 0)
        << QStringList{"06:00Y010 morning", "00:30Y1102 Tuesday night", "23:30Y010 late", "00:30Y010 night",
                       "07:00Y010 after waking"}
        << Sleeps{{at(14, 23, 0, 5), at(15, 6, 59, 30)}} << at(15, 7, 5)
        << QStringList{"1: 14 23:30 late", "1: 15 00:30 Tuesday night", "1: 15 00:30 night",
                       "1: 15 06:00 morning"}
        << QStringList{"15 07:00 after waking"};
    // The 09:00 tick on the 14th announces tea before the sleep at 09:00:10, and the waking tick
    // at 09:00:40 on the 15th starts a new minute and announces it again, so the sleep tells
    // neither day.
    QTest::newRow("awake a day later in the minute of going to sleep: announced, not told")
        << at(14, 8, 59, 50) << QStringList{"09:00Y010 tea"} << Sleeps{{at(14, 9, 0, 10), at(15, 9, 0, 40)}}
        << at(15, 9, 2) << QStringList{} << QStringList{"14 09:00 tea", "15 09:00 tea"};
    // Asleep one second before 09:00 means no tick reached 09:00 while awake, so the sleep tells
    // it.
    QTest::newRow("asleep in the last second before the minute: told")
        << at(14, 8, 58) << QStringList{"09:00Y010 tea"} << Sleeps{{at(14, 8, 59, 59), at(14, 9, 30)}}
        << at(14, 9, 31) << QStringList{"1: 14 09:00 tea"} << QStringList{};
    // Monday 19:00 to Wednesday 08:00 covers 07:00 on both the 15th and the 16th, and the
    // Wednesday event only on the 16th.
    QTest::newRow("asleep for days: each day's minute")
        << at(14, 19, 0) << QStringList{"07:00Y010 wake up", "07:00Y1103 Wednesdays"}
        << Sleeps{{at(14, 20, 0), at(16, 8, 0)}} << at(16, 8, 1)
        << QStringList{"1: 15 07:00 wake up", "1: 16 07:00 wake up", "1: 16 07:00 Wednesdays"}
        << QStringList{};
    QTest::newRow("two sleeps in a row: each tells its own")
        << at(14, 8, 0) << QStringList{"09:00Y010 nine", "09:40Y010 between", "10:00Y010 ten"}
        << Sleeps{{at(14, 8, 30), at(14, 9, 30)}, {at(14, 9, 45), at(14, 10, 30)}} << at(14, 11, 0)
        << QStringList{"1: 14 09:00 nine", "2: 14 10:00 ten"} << QStringList{"14 09:40 between"};
    // The second sleep starts at 08:40 after waking at 09:30, so awakeUntil only ticks at 08:40;
    // the expected list has 09:00 told by sleep 1 alone.
    QTest::newRow("the same minutes slept through again after the clock was set back: told once")
        << at(14, 8, 0) << QStringList{"09:00Y010 nine"}
        << Sleeps{{at(14, 8, 30), at(14, 9, 30)}, {at(14, 8, 40), at(14, 9, 40)}} << at(14, 10, 0)
        << QStringList{"1: 14 09:00 nine"} << QStringList{};
    // The 09:00 tick before the sleep at 09:00:05 already announced the event, so nothing is left
    // to tell.
    QTest::newRow("a sleep within one minute tells nothing")
        << at(14, 8, 0) << QStringList{"09:00Y010 nine"} << Sleeps{{at(14, 9, 0, 5), at(14, 9, 0, 50)}}
        << at(14, 9, 5) << QStringList{} << QStringList{"14 09:00 nine"};
    // Going to sleep at 09:30 and waking at 08:30 gives a span that ends before it starts, and the
    // expected result is that nothing is told.
    QTest::newRow("waking before going to sleep on the wall clock tells nothing")
        << at(14, 8, 0) << QStringList{"09:00Y010 nine"} << Sleeps{{at(14, 9, 30), at(14, 8, 30)}}
        << at(14, 8, 50) << QStringList{} << QStringList{"14 09:00 nine"};
}

void TestMissedWhileAsleep::toldOnceAnnouncedNever()
{
    QFETCH(QDateTime, start);
    QFETCH(QStringList, events);
    QFETCH(Sleeps, sleeps);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, told);
    QFETCH(QStringList, announced);

    Clock clock(start, events);
    QStringList heard;
    // For each sleep: stay awake until it starts, ask what was missed over the span, then tick at
    // waking; the question is asked before the waking tick, so no due pass has run for the new
    // time yet.
    for (qsizetype n = 0; n < sleeps.size(); ++n) {
        clock.awakeUntil(sleeps[n].first);
        for (const MissedEvent& e :
             missedWhileAsleep(clock.alarms.table(), sleeps[n].first, sleeps[n].second))
            heard << QStringLiteral("%1: %2 %3")
                         .arg(n + 1)
                         .arg(e.at.toString(QStringLiteral("dd hh:mm")), e.text);
        // The computer wakes: nothing ran meanwhile, the next tick reads the new time.
        clock.tickAt(sleeps[n].second);
    }
    // After the last sleep the clock keeps ticking each minute until end, so events after waking
    // are announced.
    clock.awakeUntil(end);
    QCOMPARE(heard, told);
    QCOMPARE(clock.announced, announced);
}

void TestMissedWhileAsleep::longSleepsAreBounded()
{
    // A sleep of thirty years with one daily event shows that the report is cut to kMaxAsleepDays
    // entries.
    Clock clock(at(14, 8, 0), {"09:00Y010 nine"});
    const QDateTime awake = at(14, 8, 30).addYears(30);
    const QList<MissedEvent> missed = missedWhileAsleep(clock.alarms.table(), at(14, 8, 30), awake);
    QCOMPARE(missed.size(), kMaxAsleepDays);
    // The kept entries are the last kMaxAsleepDays days before the waking day: waking at 08:30
    // comes before 09:00, so that day's 09:00 is not included.
    QCOMPARE(missed.first().at, QDateTime(awake.date().addDays(-kMaxAsleepDays), QTime(9, 0)));
    QCOMPARE(missed.last().at, QDateTime(awake.date().addDays(-1), QTime(9, 0)));
}

QTEST_GUILESS_MAIN(TestMissedWhileAsleep)
#include "tst_missedwhileasleep.moc"

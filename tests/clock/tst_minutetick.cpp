// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/MinuteTick.h"

#include <QTest>

using Ticks = QList<QDateTime>;
using Flags = QList<bool>;

class TestMinuteTick : public QObject
{
    Q_OBJECT
private slots:
    void actsOncePerMinuteText_data();
    void actsOncePerMinuteText();
    void nextTickLandsOnTheNextSecond_data();
    void nextTickLandsOnTheNextSecond();
};

namespace {

// 14 December 2026, a Monday, unless another day is named.
QDateTime at(int hh, int mm, int ss, int day = 14)
{
    // Milliseconds are always zero. Ticks that name no day fall on the 14th, so a row changes date
    // only where a day is given.
    return QDateTime(QDate(2026, 12, day), QTime(hh, mm, ss));
}

} // namespace

void TestMinuteTick::actsOncePerMinuteText_data()
{
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<Flags>("newMinute");
    QTest::addColumn<Flags>("refreshDate");
    // A fresh MinuteTick has seen no minute yet, so its first tick both acts and refreshes the
    // date, whatever the seconds.
    QTest::newRow("first tick acts mid-minute") << Ticks{at(7, 30, 20)} << Flags{true} << Flags{true};
    QTest::newRow("same minute acts once")
        << Ticks{at(7, 30, 0), at(7, 30, 1), at(7, 30, 59), at(7, 31, 0)} << Flags{true, false, false, true}
        << Flags{true, false, false, false};
    QTest::newRow("midnight refreshes the date") << Ticks{at(23, 59, 59), at(0, 0, 0, 15), at(0, 0, 1, 15)}
                                                 << Flags{true, true, false} << Flags{true, true, false};
    // Going back to an earlier minute text on the same day acts and refreshes the date. Going
    // forward on that day, two rows down, acts without a refresh.
    QTest::newRow("clock set back an hour")
        << Ticks{at(10, 15, 0), at(9, 15, 1)} << Flags{true, true} << Flags{true, true};
    // Same date and same hh:mm text: nothing acts, although the time went back 30 seconds.
    QTest::newRow("clock set back into the same minute text")
        << Ticks{at(10, 15, 40), at(10, 15, 10)} << Flags{true, false} << Flags{true, false};
    QTest::newRow("clock set forward acts without date refresh")
        << Ticks{at(10, 15, 0), at(13, 0, 0)} << Flags{true, true} << Flags{true, false};
    // The computer went to sleep within a minute and woke a day later within the same minute text.
    QTest::newRow("same minute text a day later acts and refreshes the date")
        << Ticks{at(9, 0, 10), at(9, 0, 40, 15), at(9, 0, 41, 15)} << Flags{true, true, false}
        << Flags{true, true, false};
    QTest::newRow("same minute text a week later acts")
        << Ticks{at(9, 0, 10), at(9, 0, 5, 21)} << Flags{true, true} << Flags{true, true};
    // With a different date, the same minute text acts and refreshes whether the day lies ahead or
    // behind.
    QTest::newRow("same minute text a day earlier acts as a clock set back")
        << Ticks{at(9, 0, 10, 15), at(9, 0, 20, 14)} << Flags{true, true} << Flags{true, true};
    // Once the day has changed, the next minute on the new day acts but no longer refreshes the
    // date. The refresh follows the change of day, not each minute after it.
    QTest::newRow("forward to a later minute of another day refreshes the date")
        << Ticks{at(22, 0, 0), at(8, 0, 0, 15), at(8, 1, 0, 15)} << Flags{true, true, true}
        << Flags{true, true, false};
}

void TestMinuteTick::actsOncePerMinuteText()
{
    QFETCH(Ticks, ticks);
    QFETCH(Flags, newMinute);
    QFETCH(Flags, refreshDate);
    MinuteTick tick;
    for (int i = 0; i < ticks.size(); ++i) {
        const MinuteTick::Step step = tick.check(ticks[i]);
        QCOMPARE(step.newMinute, newMinute[i]);
        QCOMPARE(step.refreshDate, refreshDate[i]);
        // The remembered text follows every tick, even one that did not act, such as the tick set
        // back into the same minute.
        QCOMPARE(tick.sOldTime(), ticks[i].toString(QStringLiteral("hh:mm")));
    }
}

void TestMinuteTick::nextTickLandsOnTheNextSecond_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("landsAtMsec");
    QTest::newRow("on the second") << QTime(9, 5, 3, 0) << 0;
    QTest::newRow("mid second") << QTime(9, 5, 3, 500) << 0;
    QTest::newRow("last millisecond") << QTime(9, 5, 3, 999) << 0;
    QTest::newRow("end of the minute") << QTime(9, 5, 59, 999) << 0;
    QTest::newRow("end of the day") << QTime(23, 59, 59, 500) << 0;
}

void TestMinuteTick::nextTickLandsOnTheNextSecond()
{
    QFETCH(QTime, now);
    QFETCH(int, landsAtMsec);
    // At 09:05:03.500 the wait is 500 ms, landing on 09:05:04.000. At 09:05:03.000 it has to be a
    // whole 1000 ms, not zero, since the second must advance.
    const QTime next = now.addMSecs(msecsToNextSecond(now));
    // At 23:59:59.500, QTime wraps past midnight to 00:00:00.000, which the modulo 60 expects.
    QCOMPARE(next.second(), (now.second() + 1) % 60);
    QCOMPARE(next.msec(), landsAtMsec);
}

QTEST_GUILESS_MAIN(TestMinuteTick)
#include "tst_minutetick.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "alarms/ModuleAlarms.h"
#include "clock/MissedNotice.h"
#include "platform/session/DesktopNotice.h"
#include "platform/widgets/MessageBox.h"

#include <QDBusConnection>
#include <QTest>
#include <QWidget>

// What the user is told of the events slept through: the list's text, and the box that carries it
// where no notification service answers (here a bus connection that was never made).
class TestMissedNotice : public QObject
{
    Q_OBJECT
private slots:
    void init() { MessageBox::reset(); }
    void cleanup() { MessageBox::reset(); }
    void listText_data();
    void listText();
    void manyEventsAreBoundedAndCounted();
    void withoutNotificationServiceOneBox();
    void toldOnceFromTheFirstSleep();
    void nothingToTellWithoutSleepOrEvents();
    void noticeOffTellsNothing();
};

namespace {

using Events = QList<MissedEvent>;

QDateTime at(int day, int hh, int mm)
{
    return QDateTime(QDate(2026, 12, day), QTime(hh, mm));
}

struct Setup
{
    MemorySettingsStore store;
    FakeTimeSource time{at(14, 8, 0)};
    ModuleAlarms alarms{store, time};
    DesktopNotice desktop{QDBusConnection(QStringLiteral("no bus at all"))};
    MissedNotice notice{alarms, store, time, desktop};

    explicit Setup(const QStringList& events)
    {
        SettingsPairs stored;
        for (qsizetype i = 0; i < events.size(); ++i)
            stored.append({QString::number(i), events[i]});
        store.replaceSection(QStringLiteral("Alarms"), stored);
        alarms.LoadAlarms();
    }

    void sleep(const QDateTime& from, const QDateTime& until)
    {
        time.set(from);
        notice.goingToSleep();
        time.set(until);
        notice.wokeUp();
    }
};

// The boxes shown once the event loop has run what the waking left for it.
QList<MessageBox::Request> boxesAfterWaking()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return MessageBox::takeShown();
}

} // namespace

void TestMissedNotice::listText_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<QString>("text");
    QTest::newRow("one day: the times") << Events{{at(14, 9, 0), "Tea"}, {at(14, 9, 30), "Cake & <cream>"}}
                                        << QStringLiteral("09:00 Tea\n09:30 Cake & <cream>");
    QTest::newRow("over midnight: the days too")
        << Events{{at(14, 23, 50), "Late"}, {at(15, 0, 10), "Early"}}
        << QStringLiteral("Mon 14 Dec 23:50 Late\nTue 15 Dec 00:10 Early");
    QTest::newRow("a message of several lines by its first")
        << Events{{at(14, 7, 30), "Gym today\nbring shoes"}} << QStringLiteral("07:30 Gym today");
    QTest::newRow("a long line cut") << Events{{at(14, 7, 30),
                                                QString(MissedNotice::kMaxLineChars + 50, u'x')}}
                                     << QStringLiteral("07:30 ") +
                                            QString(MissedNotice::kMaxLineChars, u'x') + QStringLiteral("…");
}

void TestMissedNotice::listText()
{
    QFETCH(Events, events);
    QFETCH(QString, text);
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    QCOMPARE(MissedNotice::listText(events, MessageBox::kMaxShownChars), text);
    QLocale::setDefault(before);
}

void TestMissedNotice::manyEventsAreBoundedAndCounted()
{
    Events events;
    for (int i = 0; i < 500; ++i)
        events.append({at(14, 10, 0).addSecs(60 * i), QStringLiteral("Event number %1").arg(i)});
    for (const qsizetype limit : {qsizetype(100), MessageBox::kMaxShownChars}) {
        const QString text = MissedNotice::listText(events, limit);
        QVERIFY2(text.size() <= limit, qPrintable(QString::number(text.size())));
        const QStringList lines = text.split(u'\n');
        QVERIFY(lines.first().startsWith(QStringLiteral("10:00 Event number 0")));
        const QString last = lines.last();
        QVERIFY2(last.startsWith(QStringLiteral("… and ")) && last.endsWith(QStringLiteral(" more")),
                 qPrintable(last));
        const int more = last.mid(6, last.size() - 11).toInt();
        QCOMPARE(lines.size() - 1 + more, 500);
    }
}

void TestMissedNotice::withoutNotificationServiceOneBox()
{
    Setup setup({"09:00Y010 Tea", "09:30Y010 Cake", "10:00Y010 At waking", "11:00Y010 Later"});
    // Any value but "0" leaves the notice on.
    setup.store.setValue(QStringLiteral("Options"), QStringLiteral("MissedNotice"), QStringLiteral("yes"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    setup.sleep(at(14, 8, 30), at(14, 10, 0).addSecs(20));
    // Not shown from inside the waking, which goes on to the minute pass.
    QCOMPARE(MessageBox::takeShown().size(), 0);
    const QList<MessageBox::Request> shown = boxesAfterWaking();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, MissedNotice::Summary);
    QCOMPARE(shown[0].text, QStringLiteral("09:00 Tea\n09:30 Cake"));
    QCOMPARE(shown[0].icon, MessageBox::Icon::Information);
    QVERIFY(!shown[0].aboveAll);
}

void TestMissedNotice::toldOnceFromTheFirstSleep()
{
    Setup setup({"09:00Y010 Tea", "09:30Y010 Cake"});
    MessageBox::setNextAnswer(QMessageBox::Ok);
    setup.time.set(at(14, 8, 30));
    setup.notice.goingToSleep();
    // A second word of going to sleep without a waking between keeps the first instant.
    setup.time.set(at(14, 9, 15));
    setup.notice.goingToSleep();
    setup.time.set(at(14, 9, 45));
    setup.notice.wokeUp();
    QList<MessageBox::Request> shown = boxesAfterWaking();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("09:00 Tea\n09:30 Cake"));
    // The clock set back and asleep over the same minutes again: told already.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    setup.sleep(at(14, 8, 40), at(14, 9, 50));
    QCOMPARE(boxesAfterWaking().size(), 0);
}

void TestMissedNotice::nothingToTellWithoutSleepOrEvents()
{
    Setup setup({"09:00Y010 Tea"});
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // A waking never preceded by going to sleep.
    setup.time.set(at(14, 9, 30));
    setup.notice.wokeUp();
    QCOMPARE(boxesAfterWaking().size(), 0);
    // A sleep with no event in it.
    setup.sleep(at(14, 9, 31), at(14, 10, 30));
    QCOMPARE(boxesAfterWaking().size(), 0);
}

void TestMissedNotice::noticeOffTellsNothing()
{
    Setup setup({"09:00Y010 Tea"});
    setup.store.setValue(QStringLiteral("Options"), QStringLiteral("MissedNotice"), QStringLiteral("0"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    setup.sleep(at(14, 8, 30), at(14, 9, 30));
    QCOMPARE(boxesAfterWaking().size(), 0);
    // Handled all the same: turned on again, the same minutes are not told later.
    setup.store.setValue(QStringLiteral("Options"), QStringLiteral("MissedNotice"), QStringLiteral("1"));
    setup.sleep(at(14, 8, 30), at(14, 9, 40));
    QCOMPARE(boxesAfterWaking().size(), 0);
    QCOMPARE(setup.alarms.record(0).LastDone, QDate(2026, 12, 14));
}

QTEST_MAIN(TestMissedNotice)
#include "tst_missednotice.moc"

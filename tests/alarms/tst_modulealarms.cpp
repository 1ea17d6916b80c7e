// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlarmTestSupport.h"
#include "FakeTimeSource.h"
#include "MemorySettingsStore.h"
#include "alarms/LastDone.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/SortAlarms.h"
#include "alarms/StoredAlarm.h"

#include <QRandomGenerator>
#include <QTest>

class TestModuleAlarms : public QObject
{
    Q_OBJECT

private slots:
    void missingOrEmptySectionGivesEmptyTable_data();
    void missingOrEmptySectionGivesEmptyTable();
    void loadSkipsInvalidValuesAndSorts();
    void loadReadsKeysWithOtherNames();
    void unreadableLineIsNamedWithWhy_data();
    void unreadableLineIsNamedWithWhy();
    void loadSetsLastDoneByRule();
    void loadKeepsAtMostMaxAlarms();
    void equalTimesEndInExchangeOrder();
    void sortMovesTag_data();
    void sortMovesTag();
    void sortLeavesShortTableAlone();
    void sortMatchesPlainExchangeSort();
    void saveWritesSectionInOneReplacement();
    void saveOfEmptyTableLeavesNoSection();
    void saveKeepsValuesTheLoadSkipped();
    void failedSaveReportsAndKeepsOldSection();
    void saveThenLoadGivesSameTable();
    void messageWithoutTextIsDroppedByNextLoad();
    void removeRenumbersPositions();
    void appendStopsAtMaxAlarms();
};

namespace {

// The same date that the clock tests treat as a Monday.
const QDate kToday(2026, 12, 14);

// The exchange sort written as plainly as it reads, to check the faster one against.
void plainExchangeSort(AlarmTable& t, qint16& tag)
{
    // n is the last index, not the count, so a table of 0 or 1 records returns at once and both
    // the tag and the Positions stay as they were.
    const qsizetype n = t.size() - 1;
    if (n < 1)
        return;
    // For each slot i, any later record with a strictly earlier time is swapped into i; equal
    // times never swap each other directly, but other swaps can still reorder them. For example
    // B(5:00) A(5:00) C(3:00) becomes C A B.
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 1; j <= n; ++j) {
            if (t[j].AlarmTime < t[i].AlarmTime)
                std::swap(t[i], t[j]);
        }
    }
    // The tag is an old Position. The first record in the new order still carrying it gives its
    // new index; if none carries it, the tag is left unchanged. The check reads t[i].Position
    // before that slot is renumbered on the next line.
    bool pending = true;
    for (qsizetype i = 0; i <= n; ++i) {
        if (pending && t[i].Position == tag) {
            tag = qint16(i);
            pending = false;
        }
        t[i].Position = qint16(i);
    }
}

// The records' texts in table order, so tests can compare orders as string lists.
QStringList texts(const AlarmTable& table)
{
    QStringList result;
    for (const AlarmRecord& r : table)
        result << r.Text;
    return result;
}

// The table keeps each record's Position equal to its index after every load, sort and remove.
void checkPositionsAreIndices(const AlarmTable& table)
{
    for (qsizetype i = 0; i < table.size(); ++i)
        QCOMPARE(table[i].Position, qint16(i));
}

} // namespace

void TestModuleAlarms::missingOrEmptySectionGivesEmptyTable_data()
{
    QTest::addColumn<SettingsPairs>("section");

    QTest::newRow("no section") << SettingsPairs{};
    // A text-less message, an empty value and a value in no known form are all skipped, so the
    // load leaves nothing.
    QTest::newRow("only invalid values") << SettingsPairs{{"0", "07:30Y010"}, {"1", ""}, {"2", "garbage"}};
}

void TestModuleAlarms::missingOrEmptySectionGivesEmptyTable()
{
    QFETCH(SettingsPairs, section);

    MemorySettingsStore store;
    // A value in another section shows that the load reads the "Alarms" section alone.
    store.setValue("Options", "Left", "100");
    if (!section.isEmpty())
        store.replaceSection("Alarms", section);
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    // This record is already in the table before the load, so the empty result shows that the load
    // replaces the table rather than adding to it.
    alarms.append(dailyMessage(QTime(1, 0), "stale"));

    alarms.LoadAlarms();
    QVERIFY(alarms.table().isEmpty());
    // upperBound is the last index, count minus one, so an empty table gives -1.
    QCOMPARE(alarms.upperBound(), qint16(-1));
    QCOMPARE(alarms.count(), qint16(0));
}

void TestModuleAlarms::loadSkipsInvalidValuesAndSorts()
{
    MemorySettingsStore store;
    // The load keeps keys 0, 2, 4 and 6 and skips the bad time, the bad mode and the text-less
    // message on key 5. Key 4 keeps an empty text, and the space after "1," ends key 2's day list,
    // so "3" begins its text.
    store.replaceSection("Alarms", {{"0", "09:00Y010 nine"},
                                    {"1", "7:00Y010 bad time"},
                                    {"2", "06:00Y1101, 3 six"},
                                    {"3", "08:00Y310 bad mode"},
                                    {"4", "08:00N2203"},
                                    {"5", "12:00Y010"},
                                    {"6", "05:59Y000 five"}});
    FakeTimeSource clock(QDateTime(kToday, QTime(0, 30)));
    ModuleAlarms alarms(store, clock);

    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"five", "3 six", "", "nine"}));
    checkPositionsAreIndices(alarms.table());
    // After sorting by time (05:59, 06:00, 08:00, 09:00), index 1 is the former key 2 and index 2
    // is the former key 4.
    QCOMPARE(alarms.record(1).Days, QList<quint8>({1}));
    QCOMPARE(alarms.record(2).Action, quint8(2));
    QCOMPARE(alarms.record(2).Days, QList<quint8>({3}));
    QCOMPARE(alarms.upperBound(), qint16(3));
}

void TestModuleAlarms::unreadableLineIsNamedWithWhy_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");

    // Each row pairs a bad value with words that the problem text must contain, not the whole
    // text.
    QTest::newRow("days on an every-day event") << "09:00Y0100 Tea"
                                                << "every day";
    QTest::newRow("no days on a weekly event") << "09:00Y110 Tea"
                                               << "no day from 1 to 7";
    QTest::newRow("no days on a monthly event") << "09:00Y210 Tea"
                                                << "no day from 1 to 31";
    QTest::newRow("hour without its zero") << "9:00Y010 Tea"
                                           << "time hh:mm";
    QTest::newRow("minute 60") << "09:60Y010 Tea"
                               << "time hh:mm";
    QTest::newRow("letter for a digit") << "09:00Y0x0 Tea"
                                        << "three digits";
    QTest::newRow("short") << "09:00Y01"
                           << "too short";
    QTest::newRow("repeat 3") << "09:00Y310 Tea"
                              << "not 0, 1 or 2";
    QTest::newRow("action 4") << "09:00Y040 Tea"
                              << "action";
    QTest::newRow("style 6") << "09:00Y016 Tea"
                             << "style";
    QTest::newRow("message without text") << "09:00Y010"
                                          << "no message";
    QTest::newRow("restart with a text") << "09:00Y020 Tea"
                                         << "one is given";
}

void TestModuleAlarms::unreadableLineIsNamedWithWhy()
{
    QFETCH(QString, value);
    QFETCH(QString, why);

    MemorySettingsStore store;
    // A valid line goes under key "0", so a count of 1 shows that only the value under test was
    // skipped.
    store.replaceSection("Alarms", {{"0", "07:30Y010 Wake up"}, {"1", value}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(1));
    const QList<UnscheduledLine> unreadable = alarms.notScheduled().unreadable;
    QCOMPARE(unreadable.size(), 1);
    QCOMPARE(unreadable.first().key, QStringLiteral("1"));
    QCOMPARE(unreadable.first().value, value);
    QVERIFY2(unreadable.first().problem.contains(why), qPrintable(unreadable.first().problem));
    // The warning names each line as "key=value: problem".
    const QString warning = alarms.unreadableWarning(unreadable);
    QVERIFY2(
        warning.contains(QStringLiteral("1=") + value + QStringLiteral(": ") + unreadable.first().problem),
        qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("kept in the file as written")), qPrintable(warning));
    // A save keeps it as written; a mended line counts.
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(store.sectionValues("Alarms"), SettingsPairs({{"0", "07:30Y010 Wake up"}, {"1", value}}));
    store.setValue("Alarms", "1", "09:00Y010 Tea");
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(2));
    QVERIFY(alarms.notScheduled().unreadable.isEmpty());
}

void TestModuleAlarms::loadReadsKeysWithOtherNames()
{
    MemorySettingsStore store;
    // Keys that are not numbers, or not consecutive, still load, and the save renumbers them 0, 1,
    // 2 in time order.
    store.replaceSection("Alarms",
                         {{"gym", "18:00Y1101,3 Gym"}, {"x", "07:00Y010 Wake"}, {"17", "12:00Y010 Lunch"}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);

    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"Wake", "Lunch", "Gym"}));

    QVERIFY(alarms.SaveAlarms());
    const SettingsPairs expected{
        {"0", "07:00Y010 Wake"}, {"1", "12:00Y010 Lunch"}, {"2", "18:00Y1101,3 Gym"}};
    QCOMPARE(store.sectionValues("Alarms"), expected);
}

void TestModuleAlarms::loadSetsLastDoneByRule()
{
    MemorySettingsStore store;
    store.replaceSection("Alarms",
                         {{"0", "10:00Y010 now"}, {"1", "09:30Y010 before"}, {"2", "10:01Y010 after"}});
    // At 10:00:59, the events at 09:30 and 10:00 get LastDone today and the 10:01 event gets
    // yesterday, so the event of the current minute counts as done.
    FakeTimeSource clock(QDateTime(kToday, QTime(10, 0, 59)));
    ModuleAlarms alarms(store, clock);

    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"before", "now", "after"}));
    QCOMPARE(alarms.record(0).LastDone, kToday);
    QCOMPARE(alarms.record(1).LastDone, kToday);
    QCOMPARE(alarms.record(2).LastDone, kToday.addDays(-1));
    QCOMPARE(lastDoneFor(QTime(10, 0), clock.now()), kToday);
    QCOMPARE(lastDoneFor(QTime(10, 1), clock.now()), kToday.addDays(-1));
}

void TestModuleAlarms::loadKeepsAtMostMaxAlarms()
{
    MemorySettingsStore store;
    SettingsPairs pairs;
    // MaxAlarms + 3 valid events, all at 12:00, followed by one line that cannot be read.
    for (int i = 0; i < MaxAlarms + 3; ++i)
        pairs.append({QString::number(i), QStringLiteral("12:00Y010 %1").arg(i)});
    // A line that is no event at all is not one of those that did not fit.
    const QString slip = QStringLiteral("7:30Y010 not an event");
    pairs.append({QString::number(MaxAlarms + 3), slip});
    store.replaceSection("Alarms", pairs);
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);

    alarms.LoadAlarms();
    // Only the first MaxAlarms fit. The three extra events count as beyondLimit, while the
    // unreadable line is counted only as unreadable.
    QCOMPARE(alarms.count(), MaxAlarms);
    QCOMPARE(alarms.notScheduled().beyondLimit, 3);
    QCOMPARE(alarms.notScheduled().unreadable.size(), 1);
    QCOMPARE(alarms.notScheduled().unreadable.first().value, slip);
    QCOMPARE(alarms.upperBound(), qint16(MaxAlarms - 1));
    // Equal times never swap in the exchange sort, so the kept records stay in store order and the
    // last one has the text MaxAlarms - 1.
    QCOMPARE(alarms.table().last().Text, QString::number(MaxAlarms - 1));
    QCOMPARE(alarms.table().last().Position, qint16(MaxAlarms - 1));

    // The events beyond the table's room stay in the store after a save, behind the table's.
    QVERIFY(alarms.removeAlarm(0));
    QVERIFY(alarms.SaveAlarms());
    const SettingsPairs saved = store.sectionValues("Alarms");
    QCOMPARE(saved.size(), MaxAlarms + 3);
    QCOMPARE(saved.at(MaxAlarms + 1),
             (QPair<QString, QString>(QString::number(MaxAlarms + 1),
                                      QStringLiteral("12:00Y010 %1").arg(MaxAlarms + 2))));
    QCOMPARE(saved.last().second, slip);
    // The freed slot takes the first extra event on reload, so two remain beyond the limit and the
    // last text is MaxAlarms.
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), MaxAlarms);
    QCOMPARE(alarms.notScheduled().beyondLimit, 2);
    QCOMPARE(alarms.table().last().Text, QString::number(MaxAlarms));
}

void TestModuleAlarms::equalTimesEndInExchangeOrder()
{
    MemorySettingsStore store;
    // Traced through the exchange sort: B and A are equal and do not swap, then C swaps with B,
    // giving C A B instead of the stable order C B A.
    store.replaceSection("Alarms", {{"0", "05:00Y010 B"}, {"1", "05:00Y010 A"}, {"2", "03:00Y010 C"}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);

    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"C", "A", "B"}));
    checkPositionsAreIndices(alarms.table());
}

void TestModuleAlarms::sortMovesTag_data()
{
    // minutes gives each record's time, and the record's text is its old index, so order can list
    // old indices.
    QTest::addColumn<QList<int>>("minutes"); // AlarmTime of each record, in minutes
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("tagIn");
    QTest::addColumn<QList<int>>("order"); // old indices in their new order
    QTest::addColumn<int>("tagOut");

    // Times 60, 120, 180, 90: at i=1, 90 swaps in, and at i=2, 120 swaps past 180, giving old
    // order 0 3 1 2. Tag 3 is old record 3's Position, now at index 1.
    QTest::newRow("appended record moves up")
        << QList<int>{60, 120, 180, 90} << QList<int>{0, 1, 2, 3} << 3 << QList<int>{0, 3, 1, 2} << 1;
    QTest::newRow("edited record moves down")
        << QList<int>{600, 120, 180} << QList<int>{0, 1, 2} << 0 << QList<int>{1, 2, 0} << 2;
    QTest::newRow("no record carries the tag")
        << QList<int>{30, 20, 10} << QList<int>{0, 1, 2} << 7 << QList<int>{2, 1, 0} << 7;
    // With two records carrying one tag, the first in the new order answers.
    QTest::newRow("duplicate tag") << QList<int>{50, 40, 10} << QList<int>{0, 2, 2} << 2
                                   << QList<int>{2, 1, 0} << 0;
    QTest::newRow("ties: B A C") << QList<int>{300, 300, 180} << QList<int>{0, 1, 2} << 0
                                 << QList<int>{2, 1, 0} << 2;
}

void TestModuleAlarms::sortMovesTag()
{
    QFETCH(QList<int>, minutes);
    QFETCH(QList<int>, positions);
    QFETCH(int, tagIn);
    QFETCH(QList<int>, order);
    QFETCH(int, tagOut);

    AlarmTable table;
    for (qsizetype i = 0; i < minutes.size(); ++i) {
        // The record's text is its old index, so the sorted texts read back as old indices.
        AlarmRecord r = dailyMessage(QTime(0, 0).addSecs(minutes[i] * 60), QString::number(i));
        r.Position = qint16(positions[i]);
        table.append(r);
    }
    qint16 tag = qint16(tagIn);
    sortAlarmTable(table, tag);

    QStringList expected;
    for (int i : order)
        expected << QString::number(i);
    QCOMPARE(texts(table), expected);
    QCOMPARE(tag, qint16(tagOut));
    checkPositionsAreIndices(table);
}

void TestModuleAlarms::sortLeavesShortTableAlone()
{
    MemorySettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);

    // An empty table and a one-record table leave both the tag and the lone record's Position
    // untouched.
    qint16 tag = 9;
    alarms.SortAlarms(tag);
    QCOMPARE(tag, qint16(9));

    alarms.append(dailyMessage(QTime(8, 0), "only"));
    alarms.record(0).Position = 5;
    alarms.SortAlarms(tag);
    QCOMPARE(tag, qint16(9));
    QCOMPARE(alarms.record(0).Position, qint16(5));
}

void TestModuleAlarms::sortMatchesPlainExchangeSort()
{
    // Few distinct times give many ties, which is where exchange orders differ from other sorts.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 400; ++round) {
        const int size = int(random.bounded(0, 70));
        const int distinct = int(random.bounded(1, 8));
        AlarmTable table;
        for (int i = 0; i < size; ++i) {
            AlarmRecord r = dailyMessage(QTime(int(random.bounded(distinct)), 0), QString::number(i));
            // Positions and the tag are drawn up to size, so they may repeat, be missing, or match
            // no record at all.
            r.Position = qint16(random.bounded(0, size + 1));
            table.append(r);
        }
        // Every fifth round starts from input already in time order; both sorts then get the same
        // input, whatever order std::sort left the ties in.
        if (round % 5 == 0)
            std::sort(table.begin(), table.end(),
                      [](const AlarmRecord& a, const AlarmRecord& b) { return a.AlarmTime < b.AlarmTime; });
        AlarmTable expected = table;
        qint16 tag = qint16(random.bounded(0, size + 1));
        qint16 expectedTag = tag;

        sortAlarmTable(table, tag);
        plainExchangeSort(expected, expectedTag);
        QCOMPARE(texts(table), texts(expected));
        QCOMPARE(tag, expectedTag);
        // Whole records are compared as well, so Positions and the other fields must match too,
        // not just the texts.
        QCOMPARE(table, expected);
    }
}

void TestModuleAlarms::saveWritesSectionInOneReplacement()
{
    MemorySettingsStore store;
    store.replaceSection(
        "Alarms", {{"0", "23:00Y22015"}, {"1", "07:30Y010 Wake up"}, {"old", "08:15N1121,3,5 Team meeting"}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();

    // The whole section must be written in a single store write.
    const int writesBefore = store.writeCount();
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(store.writeCount(), writesBefore + 1);
    // The keys are renumbered in time order; the "old" key becomes "1" and keeps its N flag and
    // day list.
    const SettingsPairs expected{
        {"0", "07:30Y010 Wake up"}, {"1", "08:15N1121,3,5 Team meeting"}, {"2", "23:00Y22015"}};
    QCOMPARE(store.sectionValues("Alarms"), expected);
}

void TestModuleAlarms::saveOfEmptyTableLeavesNoSection()
{
    MemorySettingsStore store;
    store.replaceSection("Alarms", {{"0", "07:30Y010 Wake up"}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QVERIFY(alarms.removeAlarm(0));

    // With no records left, the save leaves the section empty and a reload gives upperBound -1.
    QVERIFY(alarms.SaveAlarms());
    QVERIFY(store.sectionValues("Alarms").isEmpty());
    alarms.LoadAlarms();
    QCOMPARE(alarms.upperBound(), qint16(-1));
}

void TestModuleAlarms::saveKeepsValuesTheLoadSkipped()
{
    MemorySettingsStore store;
    store.replaceSection("Alarms", {{"0", "7:30Y010 Wake up"},
                                    {"1", "09:00Y010 nine"},
                                    {"note", "08:00Y0101,2 days on an every-day event"},
                                    {"3", "12:00Y010"},
                                    {"4", "06:00Y010 six"}});
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"six", "nine"}));
    // A switched-off record saves with N in place of Y.
    alarms.record(0).Active = false;

    // The events in time order, then what was skipped as it was written, in the order it was found.
    const SettingsPairs expected{{"0", "06:00N010 six"},
                                 {"1", "09:00Y010 nine"},
                                 {"2", "7:30Y010 Wake up"},
                                 {"3", "08:00Y0101,2 days on an every-day event"},
                                 {"4", "12:00Y010"}};
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(store.sectionValues("Alarms"), expected);
    // Once the user has mended a line, it loads as an event like any other.
    store.setValue("Alarms", "2", "07:30Y010 Wake up");
    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"six", "Wake up", "nine"}));
}

void TestModuleAlarms::failedSaveReportsAndKeepsOldSection()
{
    MemorySettingsStore store;
    const SettingsPairs old{{"0", "07:30Y010 Wake up"}};
    store.replaceSection("Alarms", old);
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    alarms.append(dailyMessage(QTime(9, 0), "new"));

    // With writes failing, the save returns false; the store keeps the old section and memory
    // keeps both records.
    store.setFailWrites(true);
    QVERIFY(!alarms.SaveAlarms());
    QCOMPARE(store.sectionValues("Alarms"), old);
    QCOMPARE(alarms.count(), qint16(2));

    // Kept elsewhere as the save would have written it, the new event in its place.
    QString problem;
    // The unsaved table goes to the store's kept section in the same form the save would have
    // written, time-ordered and numbered.
    QVERIFY(!alarms.keepUnsavedAlarms(problem).isEmpty());
    QCOMPARE(store.keptUnsaved().size(), 1);
    QCOMPARE(store.keptUnsaved().first().first, QStringLiteral("Alarms"));
    QCOMPARE(store.keptUnsaved().first().second,
             SettingsPairs({{"0", "07:30Y010 Wake up"}, {"1", "09:00Y010 new"}}));

    // Once writes work again, the same table saves normally.
    store.setFailWrites(false);
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(store.sectionValues("Alarms").size(), 2);
}

void TestModuleAlarms::saveThenLoadGivesSameTable()
{
    MemorySettingsStore store;
    FakeTimeSource clock(QDateTime(kToday, QTime(12, 0)));
    ModuleAlarms alarms(store, clock);
    // Equal times, text with commas, runs of spaces, Cyrillic and markup, and records with empty
    // text must all survive a save and reload.
    const QList<AlarmRecord> records{
        makeAlarm(QTime(7, 30), true, u'1', {1, 3, 5}, 1, 0, "Lunch, then   nap,  ok"),
        makeAlarm(QTime(7, 30), false, u'2', {31}, 1, 3, QStringLiteral("Позвонить маме, купить хлеб")),
        makeAlarm(QTime(23, 0), true, u'2', {15}, 2, 0, ""),
        makeAlarm(QTime(0, 0), true, u'0', {}, 3, 4, ""),
        makeAlarm(QTime(7, 30), true, u'0', {}, 0, 5, "note 3, 4"),
        makeAlarm(QTime(18, 45), true, u'1', {7, 6}, 1, 2, "<b>not markup</b>"),
    };
    for (AlarmRecord r : records) {
        r.LastDone = clock.now().date();
        // append returns the new record's index, and the sort moves that tag to wherever the
        // record lands, checked on the next line by its text.
        qint16 tag = alarms.append(r);
        alarms.SortAlarms(tag);
        QCOMPARE(alarms.record(tag).Text, r.Text);
    }
    const AlarmTable before = alarms.table();
    QVERIFY(alarms.SaveAlarms());

    ModuleAlarms reloaded(store, clock);
    reloaded.LoadAlarms();
    AlarmTable after = reloaded.table();
    // The load sets LastDone from the clock, so it is set to the same date on both sides before
    // comparing.
    for (AlarmRecord& r : after)
        r.LastDone = clock.now().date();
    QCOMPARE(after, before);
}

void TestModuleAlarms::messageWithoutTextIsDroppedByNextLoad()
{
    MemorySettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.append(dailyMessage(QTime(8, 0), ""));
    alarms.append(dailyMessage(QTime(9, 0), "kept"));

    QVERIFY(alarms.SaveAlarms());
    // The text-less message is still saved, as its line followed by an empty text, but the next
    // load skips it as unreadable.
    QCOMPARE(store.value("Alarms", "0"), QStringLiteral("08:00Y010 "));
    alarms.LoadAlarms();
    QCOMPARE(texts(alarms.table()), QStringList({"kept"}));
}

void TestModuleAlarms::removeRenumbersPositions()
{
    MemorySettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    for (int hour : {6, 7, 8, 9})
        alarms.append(dailyMessage(QTime(hour, 0), QString::number(hour)));

    // Indices past the end and below zero are refused, and the table is left as it was.
    QVERIFY(!alarms.removeAlarm(4));
    QVERIFY(!alarms.removeAlarm(-1));
    QVERIFY(alarms.removeAlarm(1));
    QCOMPARE(texts(alarms.table()), QStringList({"6", "8", "9"}));
    checkPositionsAreIndices(alarms.table());

    // The new record's tag is its own: the sort reports where it went, not where "9" went.
    qint16 tag = alarms.append(dailyMessage(QTime(7, 30), "7:30"));
    // The new record is appended at the end, so its tag is 3 (the count before the append); after
    // the sort, 7:30 sits at index 1.
    QCOMPARE(tag, qint16(3));
    alarms.SortAlarms(tag);
    QCOMPARE(tag, qint16(1));
    QCOMPARE(alarms.record(tag).Text, QStringLiteral("7:30"));

    for (int i = 0; i < 4; ++i)
        QVERIFY(alarms.removeAlarm(0));
    QCOMPARE(alarms.upperBound(), qint16(-1));
}

void TestModuleAlarms::appendStopsAtMaxAlarms()
{
    MemorySettingsStore store;
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    // Each append returns the new index, 0 up to MaxAlarms - 1.
    for (int i = 0; i < MaxAlarms; ++i)
        QCOMPARE(alarms.append(dailyMessage(QTime(12, 0), "x")), qint16(i));

    // A full table refuses the append with -1 and keeps its last record.
    QCOMPARE(alarms.append(dailyMessage(QTime(12, 0), "one too many")), qint16(-1));
    QCOMPARE(alarms.count(), MaxAlarms);
    QCOMPARE(alarms.table().last().Text, QStringLiteral("x"));
}

QTEST_GUILESS_MAIN(TestModuleAlarms)
#include "tst_modulealarms.moc"

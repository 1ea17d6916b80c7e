// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlarmTestSupport.h"
#include "alarms/StoredAlarm.h"

#include <QTest>

// Data-driven QtTest cases for the stored alarm text. Each `_data` slot fills rows that its
// partner slot reads with QFETCH. Together they cover parsing, reading a time or a day, composing,
// and both round trips.
class TestStoredAlarm : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void lastDoneByRule_data();
    void lastDoneByRule();
    void readsTimeStrictly_data();
    void readsTimeStrictly();
    void readsDay_data();
    void readsDay();
    void composeWritesStoredForm_data();
    void composeWritesStoredForm();
    void composeThenParseKeepsRecord_data();
    void composeThenParseKeepsRecord();
    void canonicalValuesSurviveParseAndCompose_data();
    void canonicalValuesSurviveParseAndCompose();
};

namespace {

// A fixed "now" for parseStoredAlarm, so that results do not depend on the machine clock.
// LastDone, the only field tied to it, is checked separately in lastDoneByRule.
const QDateTime kNoon(QDate(2026, 12, 14), QTime(12, 0));
// Non-Latin text that contains a comma and a blank. It shows the text is kept as characters, and
// that its comma does not reach the day list.
const QString kCyrillic = QStringLiteral("Позвонить маме, купить хлеб");

} // namespace

// The layout these rows show: characters 1 to 5 are the time as HH:MM. Character 6 is the active
// mark. Characters 7, 8 and 9 are the repeat mode, the action and the style. Next comes an
// optional comma-separated day list, then a blank and the text. For example, "08:15N1121,3,5 Team
// meeting" is inactive, weekday mode 1, action 1, style 2, days 1, 3 and 5.
void TestStoredAlarm::parse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<AlarmRecord>("expected");

    const QTime t0730(7, 30);
    // Used only in rows that must not load; parse() returns before it is ever compared.
    const AlarmRecord none;
    const auto ok = [&](const char* name, const QString& value, const AlarmRecord& record) {
        QTest::newRow(name) << value << true << record;
    };
    const auto skipped = [&](const char* name, const QString& value) {
        QTest::newRow(name) << value << false << none;
    };

    // The three worked examples.
    ok("every day message", "07:30Y010 Wake up", makeAlarm(t0730, true, u'0', {}, 1, 0, "Wake up"));
    ok("weekday message", "08:15N1121,3,5 Team meeting",
       makeAlarm(QTime(8, 15), false, u'1', {1, 3, 5}, 1, 2, "Team meeting"));
    ok("month day restart", "23:00Y22015", makeAlarm(QTime(23, 0), true, u'2', {15}, 2, 0, ""));

    // Length.
    skipped("empty", "");
    // Nine characters is the minimum: time, mark and three digits.
    skipped("eight characters", "07:30Y20");
    // A restart (action 2) needs no text, so the bare nine characters load.
    ok("nine characters", "07:30Y020", makeAlarm(t0730, true, u'0', {}, 2, 0, ""));
    // Action 1 is a message, which must carry text.
    skipped("nine characters but a message needs text", "07:30Y010");

    // The active mark is exactly an upper-case Y.
    ok("lower-case y is inactive", "07:30y010 Hi", makeAlarm(t0730, false, u'0', {}, 1, 0, "Hi"));
    ok("other mark is inactive", "07:30X010 Hi", makeAlarm(t0730, false, u'0', {}, 1, 0, "Hi"));

    // Time.
    ok("midnight", "00:00Y010 Midnight", makeAlarm(QTime(0, 0), true, u'0', {}, 1, 0, "Midnight"));
    ok("last minute", "23:59Y010 Late", makeAlarm(QTime(23, 59), true, u'0', {}, 1, 0, "Late"));
    skipped("hour 24", "24:00Y010 Hi");
    skipped("minute 60", "07:60Y010 Hi");
    // A one-digit hour shifts every later field by one place, so the whole value is rejected.
    skipped("one-digit hour", "7:30 Y010 Hi");
    skipped("blank before hour", " 7:30Y010 Hi");
    skipped("dash for colon", "07-30Y010 Hi");
    skipped("letter in minute", "07:3aY010 Hi");
    // Only ASCII 0 to 9 count as digits, both here and in the three code characters.
    skipped("Arabic-Indic digits", QStringLiteral("٠٧:٣٠Y010 Hi"));

    // Characters 7 to 9 must be digits.
    skipped("blank repeat mode", "07:30Y 10 Hi");
    skipped("letter repeat mode", "07:30Ya10 Hi");
    skipped("letter action", "07:30Y0x0 Hi");
    skipped("sign style", "07:30Y01- Hi");
    skipped("Arabic-Indic action", QStringLiteral("07:30Y0١0 Hi"));

    // Validity rules.
    skipped("rule 1: repeat mode 3", "07:30Y310 Hi");
    skipped("rule 1: repeat mode 9", "07:30Y9101 Hi");
    skipped("rule 2: action 4", "07:30Y040 Hi");
    ok("rule 3: style 5 accepted", "07:30Y015 Hi", makeAlarm(t0730, true, u'0', {}, 1, 5, "Hi"));
    skipped("rule 3: style 6", "07:30Y016 Hi");
    ok("rule 4: note with text", "07:30Y000 Buy milk", makeAlarm(t0730, true, u'0', {}, 0, 0, "Buy milk"));
    // Rule 4: notes and messages (actions 0 and 1) need non-blank text; restart and shutdown (2
    // and 3) must have none.
    skipped("rule 4: note without text", "07:30Y000 ");
    skipped("rule 4: message of blanks only", "07:30Y010    ");
    skipped("rule 4: restart with text", "07:30Y020 Hi");
    skipped("rule 4: shutdown with text", "07:30Y030 Hi");
    ok("rule 4: shutdown", "22:00N030", makeAlarm(QTime(22, 0), false, u'0', {}, 3, 0, ""));
    // Rule 5: every-day mode takes no days. Weekday and month-day modes need at least one readable
    // day.
    skipped("rule 5: every day with days", "07:30Y0101,2 Hi");
    skipped("rule 5: weekday without days", "07:30Y110 Hi");
    skipped("rule 5: month day without days", "07:30Y220");
    // Every item is discarded, which leaves an empty list, so rule 5 rejects the record.
    skipped("rule 5: days all out of range or not numbers", "07:30Y11032,x,-1 Hi");

    // The day list and the text.
    ok("blank after comma cuts the day list", "07:30Y1101, 3 Gym",
       makeAlarm(t0730, true, u'1', {1}, 1, 0, "3 Gym"));
    // The text starts after the day list's blank and is trimmed of blanks at both ends; inner
    // blanks and commas are kept.
    ok("blanks and commas inside the text", "07:30Y1101,3,5  Lunch, then   nap,  ok  ",
       makeAlarm(t0730, true, u'1', {1, 3, 5}, 1, 0, "Lunch, then   nap,  ok"));
    ok("blanks around the text dropped", "07:30Y010    Wake up   ",
       makeAlarm(t0730, true, u'0', {}, 1, 0, "Wake up"));
    // Only blanks are trimmed, so the tab after the single blank stays in the text.
    ok("tab kept in the text", "07:30Y010 \tTab", makeAlarm(t0730, true, u'0', {}, 1, 0, "\tTab"));
    // Here 32 is out of range; x, -1, +2 and 1e1 are not plain numbers; empty items count for
    // nothing. What is kept is 0, 31 and 7, in written order.
    ok("days out of range and not numbers ignored", "07:30Y21032,0,31,x,-1,+2,1e1,,7, Pay",
       makeAlarm(t0730, true, u'2', {0, 31, 7}, 1, 0, "Pay"));
    // Leading zeros are allowed, so 007 reads as 7.
    ok("leading zeros", "07:30Y11001,007 X", makeAlarm(t0730, true, u'1', {1, 7}, 1, 0, "X"));
    // Any number of leading zeros still reads as 31.
    ok("many leading zeros", "07:30Y2100000000000000000000000000031 X",
       makeAlarm(t0730, true, u'2', {31}, 1, 0, "X"));
    // The only item is unreadable, which leaves no days, so rule 5 drops the record.
    skipped("huge day number", "07:30Y21099999999999999999999 X");
    // Ties go to the even neighbour (0.5 to 0, 2.5 to 2); anything past a half goes up (2.50001 to
    // 3). Duplicates are kept, so day 2 appears twice.
    ok("fractional days round half to even", "07:30Y2100.5,1.5,2.5,30.5,3.49,4.51,31.0,2.50001 Pay",
       makeAlarm(t0730, true, u'2', {0, 2, 2, 30, 3, 5, 31, 3}, 1, 0, "Pay"));
    // The range is checked before rounding: 31.01 would round to 31 but is still dropped.
    ok("fraction above 31 ignored", "07:30Y21031.5,31.01,4 Pay",
       makeAlarm(t0730, true, u'2', {4}, 1, 0, "Pay"));
    // A fraction needs digits on both sides of a single dot, so .5, 5. and 1.2.3 are ignored.
    ok("incomplete fractions ignored", "07:30Y210.5,5.,1.2.3,6 Pay",
       makeAlarm(t0730, true, u'2', {6}, 1, 0, "Pay"));
    // With no blank, "5Gym" stays in the day list and no text remains. The message fails rule 4.
    skipped("day list running into the text", "07:30Y1101,3,5Gym");
    // A weekday event keeps day 15, although no weekday has that number.
    ok("days of a weekday event are not checked", "07:30Y11015 Never",
       makeAlarm(t0730, true, u'1', {15}, 1, 0, "Never"));
    // "Wake" stands where a day list would, and the text begins after the first blank.
    ok("every-day text without blank at character 10", "07:30Y010Wake up",
       makeAlarm(t0730, true, u'0', {}, 1, 0, "up"));
    ok("Cyrillic text", "07:30Y013 " + kCyrillic, makeAlarm(t0730, true, u'0', {}, 1, 3, kCyrillic));
    ok("days then Cyrillic text", "07:30N2126,27 " + kCyrillic,
       makeAlarm(t0730, false, u'2', {6, 27}, 1, 2, kCyrillic));
}

// A freshly parsed record always has Position 0.
void TestStoredAlarm::parse()
{
    QFETCH(QString, value);
    QFETCH(bool, loads);
    QFETCH(AlarmRecord, expected);

    const std::optional<AlarmRecord> record = parseStoredAlarm(value, kNoon);
    QCOMPARE(record.has_value(), loads);
    if (!loads)
        return;
    expected.LastDone = record->LastDone; // the rule has its own test
    QCOMPARE(*record, expected);
    QCOMPARE(record->Position, qint16(0));
}

// LastDone is the day of "now" when the alarm's minute is at or before the current minute, and the
// day before otherwise. For example, at 00:00:30 on 1 January, 00:01 gives 31 December.
void TestStoredAlarm::lastDoneByRule_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("lastDone");

    const QDate day(2026, 12, 14);
    // Its seconds (42) are ignored: a 10:00 alarm still counts as the same minute.
    const QDateTime ten(day, QTime(10, 0, 42));
    QTest::newRow("same minute") << ten << "10:00Y010 x" << day;
    QTest::newRow("earlier") << ten << "09:30Y010 x" << day;
    QTest::newRow("midnight") << ten << "00:00Y010 x" << day;
    QTest::newRow("one minute later") << ten << "10:01Y010 x" << day.addDays(-1);
    QTest::newRow("last minute") << ten << "23:59Y010 x" << day.addDays(-1);
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0, 30));
    QTest::newRow("new year midnight") << newYear << "00:00Y010 x" << QDate(2027, 1, 1);
    QTest::newRow("new year later") << newYear << "00:01Y010 x" << QDate(2026, 12, 31);
}

void TestStoredAlarm::lastDoneByRule()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, value);
    QFETCH(QDate, lastDone);

    const std::optional<AlarmRecord> record = parseStoredAlarm(value, now);
    QVERIFY(record);
    QCOMPARE(record->LastDone, lastDone);
}

// A time must be exactly HH:MM in two-digit ASCII fields, with the hour from 0 to 23 and the
// minute from 0 to 59.
void TestStoredAlarm::readsTimeStrictly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // null: does not read as a time

    QTest::newRow("00:00") << "00:00" << QTime(0, 0);
    QTest::newRow("09:05") << "09:05" << QTime(9, 5);
    QTest::newRow("23:59") << "23:59" << QTime(23, 59);
    QTest::newRow("24:00") << "24:00" << QTime();
    QTest::newRow("12:60") << "12:60" << QTime();
    QTest::newRow("9:05") << "9:05" << QTime();
    QTest::newRow("09:5") << "09:5" << QTime();
    QTest::newRow("09:050") << "09:050" << QTime();
    QTest::newRow("09.05") << "09.05" << QTime();
    QTest::newRow("+9:05") << "+9:05" << QTime();
    QTest::newRow("09:05 with seconds") << "09:05:00" << QTime();
    QTest::newRow("empty") << "" << QTime();
}

// The comparison works because QTime(0, 0) is valid and not null, unlike QTime().
void TestStoredAlarm::readsTimeStrictly()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);

    const std::optional<QTime> read = readStoredTime(text);
    QCOMPARE(read.has_value(), !time.isNull());
    if (read)
        QCOMPARE(*read, time);
}

// A day is plain digits with an optional fraction and no sign. It must lie between 0 and 31 before
// rounding, and then rounds half to even. Ties are judged on the exact decimal text:
// 2.5000000000000000001 gives 3, although a double could not tell it apart from 2.5.
void TestStoredAlarm::readsDay_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("day"); // -1: does not read as a day

    QTest::newRow("0") << "0" << 0;
    QTest::newRow("31") << "31" << 31;
    QTest::newRow("32") << "32" << -1;
    QTest::newRow("0.5 to even 0") << "0.5" << 0;
    QTest::newRow("1.5 to even 2") << "1.5" << 2;
    QTest::newRow("2.5 to even 2") << "2.5" << 2;
    QTest::newRow("3.5 to even 4") << "3.5" << 4;
    QTest::newRow("30.5 to even 30") << "30.5" << 30;
    QTest::newRow("2.500 still a half") << "2.500" << 2;
    QTest::newRow("2.5000000000000000001 above a half") << "2.5000000000000000001" << 3;
    QTest::newRow("2.4999999999999999999 below a half") << "2.4999999999999999999" << 2;
    QTest::newRow("30.9 to 31") << "30.9" << 31;
    QTest::newRow("31.0") << "31.0" << 31;
    QTest::newRow("31.01 above range") << "31.01" << -1;
    QTest::newRow("negative") << "-1" << -1;
    // Any sign is rejected, even one whose value would be in range.
    QTest::newRow("minus zero") << "-0" << -1;
    QTest::newRow("plus sign") << "+3" << -1;
    QTest::newRow("exponent") << "1e1" << -1;
    QTest::newRow("decimal comma") << "1,5" << -1;
    QTest::newRow("leading dot") << ".5" << -1;
    QTest::newRow("trailing dot") << "5." << -1;
    QTest::newRow("inner blank") << "1 2" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("hex") << "0x1F" << -1;
    QTest::newRow("fullwidth digit") << QStringLiteral("５") << -1;
}

void TestStoredAlarm::readsDay()
{
    QFETCH(QString, item);
    QFETCH(int, day);

    const std::optional<quint8> read = readStoredDay(item);
    QCOMPARE(read.has_value(), day >= 0);
    if (read)
        QCOMPARE(int(*read), day);
}

// composeStoredAlarm writes the layout that parse reads. Days are joined by bare commas, and a
// blank plus the text follows only for actions 0 and 1.
void TestStoredAlarm::composeWritesStoredForm_data()
{
    QTest::addColumn<AlarmRecord>("record");
    QTest::addColumn<QString>("value");

    QTest::newRow("every day message")
        << makeAlarm(QTime(7, 30), true, u'0', {}, 1, 0, "Wake up") << "07:30Y010 Wake up";
    QTest::newRow("weekday message") << makeAlarm(QTime(8, 15), false, u'1', {1, 3, 5}, 1, 2, "Team meeting")
                                     << "08:15N1121,3,5 Team meeting";
    QTest::newRow("month day restart")
        << makeAlarm(QTime(23, 0), true, u'2', {15}, 2, 0, "") << "23:00Y22015";
    QTest::newRow("shutdown every day") << makeAlarm(QTime(6, 5), false, u'0', {}, 3, 4, "") << "06:05N034";
    QTest::newRow("note keeps its text")
        << makeAlarm(QTime(0, 0), true, u'1', {7}, 0, 1, "a, b") << "00:00Y1017 a, b";
    // Records are written as given. This value would be skipped by parse as a message of blanks
    // only.
    QTest::newRow("empty message text leaves a trailing blank")
        << makeAlarm(QTime(12, 0), true, u'0', {}, 1, 0, "") << "12:00Y010 ";
    QTest::newRow("Cyrillic") << makeAlarm(QTime(19, 45), true, u'2', {1, 31}, 1, 3, kCyrillic)
                              << "19:45Y2131,31 " + kCyrillic;
}

void TestStoredAlarm::composeWritesStoredForm()
{
    QFETCH(AlarmRecord, record);
    QFETCH(QString, value);

    QCOMPARE(composeStoredAlarm(record), value);
}

// Record to text to record must give the same fields back.
void TestStoredAlarm::composeThenParseKeepsRecord_data()
{
    QTest::addColumn<AlarmRecord>("record");

    QTest::newRow("blanks and commas in text")
        << makeAlarm(QTime(7, 30), true, u'1', {1, 3, 5}, 1, 0, "Lunch, then   nap,  ok");
    // The single blank ends the day list, so "3, 4" stays text.
    QTest::newRow("text starting with digits and comma")
        << makeAlarm(QTime(7, 30), true, u'1', {2}, 1, 1, "3, 4 and 5");
    QTest::newRow("Cyrillic") << makeAlarm(QTime(21, 15), false, u'2', {10, 20, 30}, 1, 3, kCyrillic);
    QTest::newRow("markup is just text")
        << makeAlarm(QTime(1, 2), true, u'0', {}, 1, 0, "<b>x</b> <img src=y>");
    QTest::newRow("restart on day 0") << makeAlarm(QTime(3, 3), true, u'2', {0}, 2, 0, "");
    QTest::newRow("style 5") << makeAlarm(QTime(4, 4), true, u'0', {}, 0, 5, "note");
}

// The stored text holds no date, so LastDone on reading comes from kNoon. Copying it in makes the
// comparison cover every other field.
void TestStoredAlarm::composeThenParseKeepsRecord()
{
    QFETCH(AlarmRecord, record);

    const std::optional<AlarmRecord> read = parseStoredAlarm(composeStoredAlarm(record), kNoon);
    QVERIFY(read);
    record.LastDone = read->LastDone;
    QCOMPARE(*read, record);
}

// Values already in the form compose writes come back unchanged. Other inputs, such as extra
// blanks around the text, come back normalised.
void TestStoredAlarm::canonicalValuesSurviveParseAndCompose_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("every day") << "07:30Y010 Wake up";
    QTest::newRow("weekdays") << "08:15N1121,3,5 Team meeting";
    QTest::newRow("restart") << "23:00Y22015";
    QTest::newRow("Cyrillic") << "19:45Y2131,31 " + kCyrillic;
    QTest::newRow("inner blanks") << "07:30Y1101,3,5 Lunch, then   nap,  ok";
}

void TestStoredAlarm::canonicalValuesSurviveParseAndCompose()
{
    QFETCH(QString, value);

    const std::optional<AlarmRecord> record = parseStoredAlarm(value, kNoon);
    QVERIFY(record);
    QCOMPARE(composeStoredAlarm(*record), value);
}

QTEST_GUILESS_MAIN(TestStoredAlarm)
#include "tst_storedalarm.moc"

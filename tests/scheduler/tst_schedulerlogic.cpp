// SPDX-License-Identifier: GPL-3.0-or-later
#include "../alarms/AlarmTestSupport.h"
#include "alarms/AlarmCodes.h"
#include "scheduler/AlarmEntry.h"
#include "scheduler/AlarmListLine.h"
#include "scheduler/EventDetails.h"
#include "scheduler/StyleIcon.h"
#include "scheduler/TimeCheck.h"

#include <QTest>

// Checks the scheduler logic that needs no window: an alarm's list line and spoken line, its
// repeat in words, the month and week calendar texts and the marks drawn on them, the reading of a
// typed time, the checks run on OK, and the turning of an editor entry into a stored record and
// back into day lines, plus each style's icon. Most tests are data-driven: a _data method fills a
// table and its partner fetches one row and compares one call's result. As used here, makeAlarm
// takes time, active flag, repeat mode, day list, action, style and text.
Q_DECLARE_METATYPE(CalendarMark)
Q_DECLARE_METATYPE(EntryProblem)
Q_DECLARE_METATYPE(MessageIcon)

namespace {

// A fixed "now" keeps recordFromEntry's last-done date off the real clock; 14:07:30 lies between
// the times 14:07 and 14:08 used by lastDoneOfAnEnteredEvent.
const QDateTime kNow(QDate(2026, 12, 14), QTime(14, 7, 30)); // a Monday

AlarmEntry goodEntry()
{
    AlarmEntry entry;
    entry.time = QStringLiteral("07:30");
    entry.repeatIndex = 1;
    entry.selectedLines = {0, 4};
    entry.message = QStringLiteral("Team meeting");
    entry.styleIndex = 2;
    return entry;
}

} // namespace

class TestSchedulerLogic : public QObject
{
    Q_OBJECT
private slots:
    void listLineShowsTimeMarkerAndText_data();
    void listLineShowsTimeMarkerAndText();
    void spokenLineNamesTheMarker_data();
    void spokenLineNamesTheMarker();
    void recurrenceInWords_data();
    void recurrenceInWords();
    void monthCalendarTextHasFourColumnsOfEightLines();
    void weekCalendarTextNamesDaysInTheLocaleUpperCased_data();
    void weekCalendarTextNamesDaysInTheLocaleUpperCased();
    void marksRingTheDays_data();
    void marksRingTheDays();
    void timeCheck_data();
    void timeCheck();
    void okChecksReportOnlyTheFirstProblem_data();
    void okChecksReportOnlyTheFirstProblem();
    void entryBecomesAMessageEvent();
    void lastDoneOfAnEnteredEvent_data();
    void lastDoneOfAnEnteredEvent();
    void noStyleChosenKeepsTheStoredOne();
    void dayLinesOfAnEventLeaveOutDaysOutsideTheList_data();
    void dayLinesOfAnEventLeaveOutDaysOutsideTheList();
    void styleIcons_data();
    void styleIcons();
};

// Action 1 puts "!" after three spaces and action 0 puts "$" after two, each followed by two
// spaces and the text. Actions 2 and 3 show a fixed action name with two trailing spaces instead
// of the text. The active flag does not change the line: the shut-down row is inactive.
void TestSchedulerLogic::listLineShowsTimeMarkerAndText_data()
{
    QTest::addColumn<AlarmRecord>("record");
    QTest::addColumn<QString>("line");
    QTest::newRow("message") << makeAlarm(QTime(7, 30), true, u'0', {}, 1, 0, "Wake up")
                             << "07:30   !  Wake up";
    QTest::newRow("note") << makeAlarm(QTime(0, 5), true, u'0', {}, 0, 0, "Pay rent") << "00:05  $  Pay rent";
    QTest::newRow("restart") << makeAlarm(QTime(23, 0), true, u'2', {15}, 2, 0, "")
                             << "23:00      Перезагрузить компьютер  ";
    QTest::newRow("shut down") << makeAlarm(QTime(23, 59), false, u'1', {1}, 3, 0, "")
                               << "23:59      Выключить компьютер  ";
    QTest::newRow("markup stays text")
        << makeAlarm(QTime(8, 0), true, u'0', {}, 1, 0, "<b>bold</b>") << "08:00   !  <b>bold</b>";
    // Only the text before the first line break is shown, with "…" appended; here the break causes
    // the cut, not the length.
    QTest::newRow("two lines: the first")
        << makeAlarm(QTime(7, 30), true, u'0', {}, 1, 2, "Gym today;\nbring shoes")
        << "07:30   !  Gym today;…";
    // A text of exactly kListTextChars units is shown whole, while two more units make it cut back
    // to kListTextChars with "…" appended.
    const QString longest(kListTextChars, u'x');
    QTest::newRow("as long as a line shows")
        << makeAlarm(QTime(9, 0), true, u'0', {}, 1, 0, longest) << "09:00   !  " + longest;
    QTest::newRow("longer: cut") << makeAlarm(QTime(9, 0), true, u'0', {}, 1, 0, longest + "yz")
                                 << "09:00   !  " + longest + "…";
    // A first line of over a million characters is cut the same way, and the second line never
    // appears.
    QTest::newRow("megabytes on one line")
        << makeAlarm(QTime(9, 0), true, u'0', {}, 1, 0, QString(1 << 20, u'm') + "\nend")
        << "09:00   !  " + QString(kListTextChars, u'm') + "…";
    // 😀 is two UTF-16 units; the cut never leaves half of one.
    QTest::newRow("cut before a character outside the basic plane")
        << makeAlarm(QTime(9, 0), true, u'0', {}, 1, 0, QString(kListTextChars - 1, u'x') + "😀😀")
        << "09:00   !  " + QString(kListTextChars - 1, u'x') + "…";
}

void TestSchedulerLogic::listLineShowsTimeMarkerAndText()
{
    QFETCH(AlarmRecord, record);
    QFETCH(QString, line);
    QCOMPARE(alarmListLine(record), line);
}

// The spoken line joins time, a description of the action and the text with ", "; when there is no
// text, as for actions 2 and 3 here, it ends after the action name.
void TestSchedulerLogic::spokenLineNamesTheMarker_data()
{
    QTest::addColumn<AlarmRecord>("record");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("message") << makeAlarm(QTime(7, 30), true, u'0', {}, 1, 0, "Wake up")
                             << "07:30, shows a message, Wake up";
    QTest::newRow("note") << makeAlarm(QTime(0, 5), true, u'0', {}, 0, 0, "Pay rent")
                          << "00:05, plays a sound file, Pay rent";
    QTest::newRow("restart, no text")
        << makeAlarm(QTime(23, 0), true, u'2', {15}, 2, 0, "") << "23:00, Перезагрузить компьютер";
    QTest::newRow("shut down") << makeAlarm(QTime(23, 59), false, u'1', {1}, 3, 0, "")
                               << "23:59, Выключить компьютер";
}

void TestSchedulerLogic::spokenLineNamesTheMarker()
{
    QFETCH(AlarmRecord, record);
    QFETCH(QString, spoken);
    QCOMPARE(spokenAlarmListLine(record), spoken);
}

// Mode '0' is every day, '1' lists weekdays 1 (Monday) to 7 (Sunday) and '2' lists month days. The
// words sort the days, drop duplicates and out-of-range values (9 as a weekday, 40 as a month
// day), use "day" for one month day and "days" for several, and give an empty string for any other
// mode.
void TestSchedulerLogic::recurrenceInWords_data()
{
    QTest::addColumn<char16_t>("mode");
    QTest::addColumn<QList<quint8>>("days");
    QTest::addColumn<QString>("words");
    QTest::newRow("every day") << char16_t(u'0') << QList<quint8>{} << "every day";
    QTest::newRow("Monday and Friday") << char16_t(u'1') << QList<quint8>{1, 5} << "on Monday, Friday";
    QTest::newRow("weekdays out of order, twice, out of the week")
        << char16_t(u'1') << QList<quint8>{7, 3, 7, 9} << "on Wednesday, Sunday";
    QTest::newRow("no weekday") << char16_t(u'1') << QList<quint8>{} << "on no day of the week";
    QTest::newRow("1st and 15th") << char16_t(u'2') << QList<quint8>{15, 1} << "on days 1, 15 of the month";
    QTest::newRow("one month day") << char16_t(u'2') << QList<quint8>{31, 40} << "on day 31 of the month";
    QTest::newRow("other mode") << char16_t(u'7') << QList<quint8>{1} << "";
}

void TestSchedulerLogic::recurrenceInWords()
{
    QFETCH(char16_t, mode);
    QFETCH(QList<quint8>, days);
    QFETCH(QString, words);
    // Whatever the user's language: the window's words are English.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian));
    const QString described = recurrenceDescription(makeAlarm(QTime(7, 0), true, mode, days, 1, 0, "x"));
    // The locale is restored before QCOMPARE, because a failing QCOMPARE returns from the test at
    // once and would leave Russian as the default for the tests after it.
    QLocale::setDefault(before);
    QCOMPARE(described, words);
}

// Day d sits in column (d − 1) / 8 and line (d − 1) % 8, so 31 is in column four, line seven.
// Lines end in CRLF, and the last line holds three numbers with no line end after it.
void TestSchedulerLogic::monthCalendarTextHasFourColumnsOfEightLines()
{
    const QString expected = QStringLiteral("   1   9  17  25\r\n"
                                            "    2  10  18  26\r\n"
                                            "    3  11  19  27\r\n"
                                            "    4  12  20  28\r\n"
                                            "    5  13  21  29\r\n"
                                            "    6  14  22  30\r\n"
                                            "    7  15  23  31\r\n"
                                            "    8  16  24");
    QCOMPARE(monthCalendarText(), expected);
}

// Monday comes first, names are joined by CRLF with none at the end, and the first letter is
// capitalised even where the locale writes names in lower case.
void TestSchedulerLogic::weekCalendarTextNamesDaysInTheLocaleUpperCased_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                             << "Monday\r\nTuesday\r\nWednesday\r\nThursday\r\nFriday\r\nSaturday\r\nSunday";
    // Russian writes weekday names in lower case.
    QTest::newRow("Russian")
        << QLocale(QLocale::Russian, QLocale::Russia)
        << "Понедельник\r\nВторник\r\nСреда\r\nЧетверг\r\nПятница\r\nСуббота\r\nВоскресенье";
}

// The calendar text must equal weekdayNames joined by CRLF, so the two calls cannot drift apart.
void TestSchedulerLogic::weekCalendarTextNamesDaysInTheLocaleUpperCased()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(weekCalendarText(locale), text);
    QCOMPARE(weekdayNames(locale).join(QStringLiteral("\r\n")), text);
}

// Weekday marks share x 820 and step 210 down from 110 for Monday: Friday is at 110 + 4 × 210 =
// 950 and Sunday at 110 + 6 × 210 = 1370. Month marks start at (305, 100) for day 1 and follow
// monthCalendarText's columns and lines. Day 9 opens column two at x 722, and day 31, in line
// seven, is at y 100 + 6 × 210 = 1360. Weekday and month marks differ in their last two values.
void TestSchedulerLogic::marksRingTheDays_data()
{
    QTest::addColumn<AlarmRecord>("record");
    QTest::addColumn<QList<CalendarMark>>("marks");
    QTest::newRow("Monday and Friday") << makeAlarm(QTime(7, 30), true, u'1', {1, 5}, 1, 0, "x")
                                       << QList<CalendarMark>{{820, 110, 710, 0.15}, {820, 950, 710, 0.15}};
    QTest::newRow("Sunday") << makeAlarm(QTime(7, 30), true, u'1', {7}, 1, 0, "x")
                            << QList<CalendarMark>{{820, 1370, 710, 0.15}};
    QTest::newRow("1st, 9th and 31st")
        << makeAlarm(QTime(7, 30), true, u'2', {1, 9, 31}, 1, 0, "x")
        << QList<CalendarMark>{{305, 100, 150, 0.7}, {722, 100, 150, 0.7}, {1555, 1360, 150, 0.7}};
    QTest::newRow("8th, 17th and 24th")
        << makeAlarm(QTime(7, 30), true, u'2', {8, 17, 24}, 1, 0, "x")
        << QList<CalendarMark>{{305, 1570, 150, 0.7}, {1138, 100, 150, 0.7}, {1138, 1570, 150, 0.7}};
    // Day 0 lies one column left of and one line above the grid.
    QTest::newRow("day 0") << makeAlarm(QTime(7, 30), true, u'2', {0}, 1, 0, "x")
                           << QList<CalendarMark>{{305 - 417, 100 - 210, 150, 0.7}};
    // A weekday outside 1..7 is not dropped here: 15 is drawn 14 steps below Monday. The marks
    // keep the stored order rather than being sorted.
    QTest::newRow("weekday 15, stored order")
        << makeAlarm(QTime(7, 30), true, u'1', {15, 2}, 1, 0, "x")
        << QList<CalendarMark>{{820, 110 + 2940, 710, 0.15}, {820, 320, 710, 0.15}};
    QTest::newRow("every day") << makeAlarm(QTime(7, 30), true, u'0', {}, 1, 0, "x") << QList<CalendarMark>{};
}

void TestSchedulerLogic::marksRingTheDays()
{
    QFETCH(AlarmRecord, record);
    QFETCH(QList<CalendarMark>, marks);
    QCOMPARE(calendarMarks(record), marks);
}

// A time is accepted when it has one or two ASCII digits of hour 0–23, a colon, minutes 0–59 and
// optionally a colon and seconds 0–59, with spaces only at the ends. It is rejected for a tab,
// sign, dot, AM/PM, inner blank, three-digit hour, fourth part or non-ASCII digits.
void TestSchedulerLogic::timeCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // invalid: rejected
    QTest::newRow("7:5") << "7:5" << QTime(7, 5);
    QTest::newRow("07:05") << "07:05" << QTime(7, 5);
    QTest::newRow("7:05:30") << "7:05:30" << QTime(7, 5, 30);
    QTest::newRow("blanks around") << "  07:05 " << QTime(7, 5);
    QTest::newRow("midnight") << "0:0" << QTime(0, 0);
    QTest::newRow("23:59:59") << "23:59:59" << QTime(23, 59, 59);
    QTest::newRow("7.05") << "7.05" << QTime();
    QTest::newRow("705") << "705" << QTime();
    QTest::newRow("7:05 PM") << "7:05 PM" << QTime();
    QTest::newRow("25:00") << "25:00" << QTime();
    QTest::newRow("ab:cd") << "ab:cd" << QTime();
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("blanks only") << "   " << QTime();
    QTest::newRow("7:60") << "7:60" << QTime();
    QTest::newRow("seconds 60") << "7:05:60" << QTime();
    QTest::newRow("trailing colon") << "07:05:" << QTime();
    QTest::newRow("inner blank") << "7: 05" << QTime();
    QTest::newRow("three-digit hour") << "007:05" << QTime();
    QTest::newRow("sign") << "+7:05" << QTime();
    QTest::newRow("four parts") << "7:05:30:00" << QTime();
    QTest::newRow("tab before") << "\t07:05" << QTime();
    QTest::newRow("date") << "2026-12-14 07:05" << QTime();
    QTest::newRow("other digits") << QString::fromUtf8("٧:٠٥") << QTime();
}

// An invalid expected time means readEditorTime must return no value. A valid one must be returned
// exactly, seconds included.
void TestSchedulerLogic::timeCheck()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const std::optional<QTime> read = readEditorTime(text);
    QCOMPARE(read.has_value(), time.isValid());
    if (read)
        QCOMPARE(*read, time);
}

// checkAlarmEntry checks the time, then that a weekday or month-day repeat (index 1 or 2) has a
// selected line, then the text, and returns only the first failure; an every-day repeat needs no
// line. Text made only of spaces counts as empty, yet a lone line break counts as text. For None,
// entryProblemText gives an empty string.
void TestSchedulerLogic::okChecksReportOnlyTheFirstProblem_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("repeatIndex");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<EntryProblem>("problem");
    QTest::addColumn<QString>("text");
    QTest::newRow("all bad") << "7.30" << 1 << QList<int>{} << "" << EntryProblem::BadTime
                             << "Incorrect time for alarm!";
    QTest::newRow("no weekday, no text")
        << "7:30" << 1 << QList<int>{} << "   " << EntryProblem::NoDay << "Select day for event!";
    QTest::newRow("no month day") << "7:30" << 2 << QList<int>{} << "x" << EntryProblem::NoDay
                                  << "Select day for event!";
    QTest::newRow("blanks only") << "7:30" << 1 << QList<int>{3} << "    " << EntryProblem::NoText
                                 << "Enter message text!";
    QTest::newRow("every day, empty")
        << "7:30" << 0 << QList<int>{} << "" << EntryProblem::NoText << "Enter message text!";
    QTest::newRow("line break is text") << "7:30" << 0 << QList<int>{} << "\n" << EntryProblem::None << "";
    QTest::newRow("month day 31") << "7:30" << 2 << QList<int>{30} << "x" << EntryProblem::None << "";
}

void TestSchedulerLogic::okChecksReportOnlyTheFirstProblem()
{
    QFETCH(QString, time);
    QFETCH(int, repeatIndex);
    QFETCH(QList<int>, lines);
    QFETCH(QString, message);
    QFETCH(EntryProblem, problem);
    QFETCH(QString, text);
    AlarmEntry entry;
    entry.time = time;
    entry.repeatIndex = repeatIndex;
    entry.selectedLines = lines;
    entry.message = message;
    QCOMPARE(checkAlarmEntry(entry), problem);
    QCOMPARE(entryProblemText(problem), text);
}

// recordFromEntry trims the time and drops its seconds, so " 7:30:45 " becomes 07:30. It turns
// list lines into days by adding one, sorting and removing duplicates, so {4, 0, 4} becomes {1,
// 5}. The text is trimmed only at its ends, keeping inner spaces, line breaks, quotes and
// semicolons, and the active flag is copied.
void TestSchedulerLogic::entryBecomesAMessageEvent()
{
    AlarmEntry entry = goodEntry();
    entry.time = QStringLiteral(" 7:30:45 ");
    entry.selectedLines = {4, 0, 4};
    entry.message = QStringLiteral("  Team,  meeting\n \"room 3\"; bring notes  ");
    entry.active = false;
    const AlarmRecord record = recordFromEntry(entry, kNow);
    AlarmRecord expected = makeAlarm(QTime(7, 30), false, u'1', {1, 5}, AlarmAction::Message,
                                     AlarmStyle::Warning, "Team,  meeting\n \"room 3\"; bring notes");
    // 07:30 is before kNow's 14:07, so the alarm counts as done today.
    expected.LastDone = kNow.date();
    QCOMPARE(record, expected);

    entry.repeatIndex = 0; // every day: the day list is ignored
    QVERIFY(recordFromEntry(entry, kNow).Days.isEmpty());
    QCOMPARE(recordFromEntry(entry, kNow).RepeatMode, QChar(u'0'));
}

// LastDone is today when the entered hour and minute are at or before now's minute, and yesterday
// when they are later. 14:07 counts as passed, although kNow is 14:07:30.
void TestSchedulerLogic::lastDoneOfAnEnteredEvent_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDate>("lastDone");
    QTest::newRow("earlier today") << "09:00" << kNow.date();
    QTest::newRow("this minute") << "14:07" << kNow.date();
    QTest::newRow("later today") << "14:08" << kNow.date().addDays(-1);
}

void TestSchedulerLogic::lastDoneOfAnEnteredEvent()
{
    QFETCH(QString, time);
    QFETCH(QDate, lastDone);
    AlarmEntry entry = goodEntry();
    entry.time = time;
    QCOMPARE(recordFromEntry(entry, kNow).LastDone, lastDone);
}

// A style index of −1 keeps keptStyle, here 5, a number that styleIcons maps to no icon. A chosen
// style is stored as its index, so Error is stored as 3.
void TestSchedulerLogic::noStyleChosenKeepsTheStoredOne()
{
    AlarmEntry entry = goodEntry();
    entry.styleIndex = -1;
    entry.keptStyle = 5;
    QCOMPARE(recordFromEntry(entry, kNow).MsgStyle, quint8(5));
    entry.styleIndex = AlarmStyle::Error;
    QCOMPARE(recordFromEntry(entry, kNow).MsgStyle, quint8(3));
}

// dayLinesOf subtracts one from each stored day and leaves out days that the repeat's list has no
// line for, such as weekday 9 or month day 0. An every-day repeat gives no lines.
void TestSchedulerLogic::dayLinesOfAnEventLeaveOutDaysOutsideTheList_data()
{
    QTest::addColumn<AlarmRecord>("record");
    QTest::addColumn<int>("repeatIndex");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("weekdays with 9") << makeAlarm(QTime(7, 0), true, u'1', {1, 9, 3}, 1, 0, "x") << 1
                                     << QList<int>{0, 2};
    QTest::newRow("1st and 31st") << makeAlarm(QTime(7, 0), true, u'2', {1, 31}, 1, 0, "x") << 2
                                  << QList<int>{0, 30};
    QTest::newRow("day 0") << makeAlarm(QTime(7, 0), true, u'2', {0, 2}, 1, 0, "x") << 2 << QList<int>{1};
    QTest::newRow("every day") << makeAlarm(QTime(7, 0), true, u'0', {}, 1, 0, "x") << 0 << QList<int>{};
}

void TestSchedulerLogic::dayLinesOfAnEventLeaveOutDaysOutsideTheList()
{
    QFETCH(AlarmRecord, record);
    QFETCH(int, repeatIndex);
    QFETCH(QList<int>, lines);
    QCOMPARE(dayLinesOf(record, repeatIndex), lines);
}

// Styles 0 to 3 give the information, question, warning and critical icons, while 4 and 5 give
// none.
void TestSchedulerLogic::styleIcons_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<MessageIcon>("icon");
    QTest::newRow("Information") << 0 << MessageIcon::Information;
    QTest::newRow("Question") << 1 << MessageIcon::Question;
    QTest::newRow("Warning") << 2 << MessageIcon::Warning;
    QTest::newRow("Error") << 3 << MessageIcon::Critical;
    QTest::newRow("4") << 4 << MessageIcon::None;
    QTest::newRow("5") << 5 << MessageIcon::None;
}

void TestSchedulerLogic::styleIcons()
{
    QFETCH(int, style);
    QFETCH(MessageIcon, icon);
    QCOMPARE(iconOfStyle(style), icon);
}

QTEST_GUILESS_MAIN(TestSchedulerLogic)
#include "tst_schedulerlogic.moc"

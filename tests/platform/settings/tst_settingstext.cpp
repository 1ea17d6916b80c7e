// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/SettingsText.h"

#include <QTest>

// The settings file's text on its own: how values are read, written and kept.
class TestSettingsText : public QObject
{
    Q_OBJECT

private slots:
    void valueIsTheTextAfterTheFirstEquals_data();
    void valueIsTheTextAfterTheFirstEquals();
    void everyTextRoundTrips_data();
    void everyTextRoundTrips();
    void plainTextIsWrittenAsItIs_data();
    void plainTextIsWrittenAsItIs();
    void replaceSectionKeepsWhatItDoesNotChange();
    void commentsGoWithTheEventBelowThem_data();
    void commentsGoWithTheEventBelowThem();
    void deletedEventTakesItsCommentEditedOneKeepsIt_data();
    void deletedEventTakesItsCommentEditedOneKeepsIt();
    void emptiedSectionGoesWithItsHeader_data();
    void emptiedSectionGoesWithItsHeader();
    void linesTheWriterNeverReadAreKept_data();
    void linesTheWriterNeverReadAreKept();
    void sectionBytesAreTheSectionAsWritten();
    void linesOutliveTheBytesTheyWereReadFrom();
};

void TestSettingsText::valueIsTheTextAfterTheFirstEquals_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");

    QTest::newRow("semicolon") << QByteArray("k=Call Bob; then Alice") << "Call Bob; then Alice";
    QTest::newRow("hash") << QByteArray("k=Room #4") << "Room #4";
    QTest::newRow("stray quote") << QByteArray("k=Say \"hi to Ann") << "Say \"hi to Ann";
    QTest::newRow("quotes inside") << QByteArray("k=a \"b\" c") << "a \"b\" c";
    QTest::newRow("backslash") << QByteArray("k=back\\slash") << "back\\slash";
    QTest::newRow("Windows path") << QByteArray("k=C:\\temp\\x") << "C:\\temp\\x";
    QTest::newRow("commas and blanks") << QByteArray("k=Team meeting, room 4 ,") << "Team meeting, room 4 ,";
    QTest::newRow("blanks at both ends") << QByteArray("k=  padded  ") << "  padded  ";
    QTest::newRow("second equals") << QByteArray("k=a=b") << "a=b";
    // Blanks around the key are dropped, though the rows above show blanks at both ends of a value
    // are kept.
    QTest::newRow("blanks around the key") << QByteArray("  k  =v") << "v";
    QTest::newRow("empty") << QByteArray("k=") << "";
    QTest::newRow("line break") << QByteArray("k=one\\ntwo") << "one\ntwo";
    // The bytes are a, two backslashes, n, b. The escaped backslash is read first, so the n that
    // follows stays a plain letter.
    QTest::newRow("escaped backslash before n") << QByteArray("k=a\\\\nb") << "a\\nb";
    QTest::newRow("Cyrillic and emoji")
        << QByteArray("k=Позвонить маме 🎂") << QStringLiteral("Позвонить маме 🎂");
    QTest::newRow("tab") << QByteArray("k=a\tb") << "a\tb";
    // A carriage return left by a CR LF line end is not part of the value.
    QTest::newRow("CR LF line end") << QByteArray("k=v\r") << "v";
    // What earlier versions wrote through QSettings reads as they read it.
    QTest::newRow("earlier: quoted list") << QByteArray("k=\"07:30Y1111,3,5 Gym\"") << "07:30Y1111,3,5 Gym";
    QTest::newRow("earlier: quoted blanks")
        << QByteArray("k=\"07:30Y010 trailing  \"") << "07:30Y010 trailing  ";
    // Quoted values follow the earlier reading: the quotes go and the semicolon after them starts
    // a comment, unlike in the unquoted rows above.
    QTest::newRow("earlier: quoted semicolon") << QByteArray("k=\"a;b\" ; comment") << "a;b";
    QTest::newRow("earlier: escaped quote") << QByteArray("k=Say \\\"hi\\\"") << "Say \"hi\"";
    QTest::newRow("earlier: escaped backslash") << QByteArray("k=back\\\\slash") << "back\\slash";
    QTest::newRow("earlier: quoted escapes")
        << QByteArray("k=\"a, \\\"b\\\"\\tc\\r\\n\\x41\"") << "a, \"b\"\tc\r\nA";
}

void TestSettingsText::valueIsTheTextAfterTheFirstEquals()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, value);

    // The line sits between a section header and a second key, so a value that ran on into the
    // next line would also fail the check of other.
    const SettingsText text("[S]\n" + line + "\nother=x\n");
    QCOMPARE(text.value(u"S", u"k"), value);
    QCOMPARE(text.value(u"S", u"other"), QStringLiteral("x"));
}

// Round-trip rows hold text the writer must escape or keep: line breaks, a leading quote,
// backslashes before n or before a line break, blanks at both ends, carriage returns and a
// byte-order mark at the start.
void TestSettingsText::everyTextRoundTrips_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("line breaks") << "first\nsecond\n\nfourth\n";
    QTest::newRow("semicolons") << "Call Bob; then Alice;";
    QTest::newRow("quotes") << "\"quoted\" and \"stray";
    QTest::newRow("leading quote") << "\"hi\"";
    QTest::newRow("backslashes") << "back\\slash \\\\ \\n \\\" \\";
    QTest::newRow("backslash before a line break") << "end\\\nnext";
    QTest::newRow("leading and trailing blanks") << "   both ends   ";
    QTest::newRow("Cyrillic") << QStringLiteral("Позвонить маме, купить хлеб");
    QTest::newRow("emoji") << QStringLiteral("Торт 🎂 и 👍🏽");
    QTest::newRow("commas") << "07:30Y1111,3,5 Gym, bring shoes";
    QTest::newRow("equals and hash") << "a=b #c [d]";
    QTest::newRow("carriage return") << "a\r\nb\r";
    QTest::newRow("tab") << "\tindented";
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFstarts with a mark");
    QTest::newRow("byte-order mark with a line break") << QStringLiteral("\uFEFFa\r\nb");
}

void TestSettingsText::everyTextRoundTrips()
{
    QFETCH(QString, value);

    // Alarms does not exist yet, so setValue must add that section, while Top joins the existing
    // Options section next to Left.
    SettingsText text("[Options]\nLeft=1\n");
    text.setValue(u"Alarms", u"0", value);
    text.setValue(u"Options", u"Top", value);
    // Rereading the written bytes in a fresh SettingsText checks what was written. The newline
    // count below is the same for every row, so no raw line feed from a value may reach the file.
    const SettingsText reread(text.bytes());
    QCOMPARE(reread.value(u"Alarms", u"0"), value);
    QCOMPARE(reread.value(u"Options", u"Top"), value);
    QCOMPARE(reread.value(u"Options", u"Left"), QStringLiteral("1"));
    // The value is one line of the file.
    QCOMPARE(text.bytes().count('\n'), 6);
}

// Rows give the bytes encodeValue writes. Text the reader would take as it is goes out unchanged;
// only a line break, a backslash before n and a leading quote are escaped, each because reading it
// raw would give other text.
void TestSettingsText::plainTextIsWrittenAsItIs_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("semicolon, commas, quotes") << "a; b, \"c\"" << QByteArray("a; b, \"c\"");
    QTest::newRow("lone backslashes") << "C:\\temp\\x" << QByteArray("C:\\temp\\x");
    QTest::newRow("Cyrillic") << QStringLiteral("Привет") << QStringLiteral("Привет").toUtf8();
    QTest::newRow("line break") << "a\nb" << QByteArray("a\\nb");
    // Without the doubled backslash, reading would turn the backslash and n into a line break.
    QTest::newRow("backslash before n") << "a\\nb" << QByteArray("a\\\\nb");
    // The quote is escaped because a value opening with a quote is read as a quoted earlier value
    // and would lose its quotes.
    QTest::newRow("leading quote") << "\"a" << QByteArray("\\\"a");
}

void TestSettingsText::plainTextIsWrittenAsItIs()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);

    QCOMPARE(SettingsText::encodeValue(value), written);
}

void TestSettingsText::replaceSectionKeepsWhatItDoesNotChange()
{
    // An unchanged event keeps its line, bytes that are not UTF-8 and its hand-made escapes included,
    // even when it moves to another key; comments, other sections and their line ends stay.
    const QByteArray before = "\xEF\xBB\xBF# mine\r\n"
                              "[Alarms]\r\n"
                              "; morning\r\n"
                              "gym=07:30Y1111,3 caf\xE9\r\n"
                              "1=08:00Y010 back\\slash\r\n"
                              "2=09:00Y010 gone\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "x=\"kept\" as is\r\n";
    SettingsText text(before);
    // The expected bytes show that the last of these three pairs is the gym line's value, with the
    // byte \xE9 read as a replacement character as in a later test. Giving it back under key 0
    // still writes that line's original bytes.
    const SettingsPairs alarms = text.sectionValues(u"Alarms");
    QCOMPARE(alarms.size(), 3);
    // The pairs are passed as 10, 1, 0, 2 but written as 0, 1, 2, 10, in numeric order of key. The
    // changed 2 line is written afresh with its line break escaped, and new lines take the file's
    // CR LF ending. The blank line before [Other] stays after the last event.
    text.replaceSection(u"Alarms", {{"10", "10:00Y010 new"},
                                    {"1", "08:00Y010 back\\slash"},
                                    {"0", alarms.last().second},
                                    {"2", "06:00Y010 line\nbreak"}});
    QCOMPARE(text.bytes(), QByteArray("\xEF\xBB\xBF# mine\r\n"
                                      "[Alarms]\r\n"
                                      "; morning\r\n"
                                      "0=07:30Y1111,3 caf\xE9\r\n"
                                      "1=08:00Y010 back\\slash\r\n"
                                      "2=06:00Y010 line\\nbreak\r\n"
                                      "10=10:00Y010 new\r\n"
                                      "\r\n"
                                      "[Other]\r\n"
                                      "x=\"kept\" as is\r\n"));
}

// Rows give a section before, the pairs passed with no history, and the bytes after. Comment lines
// directly above an event move with it when its value reappears under any key.
void TestSettingsText::commentsGoWithTheEventBelowThem_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<SettingsPairs>("pairs");
    QTest::addColumn<QByteArray>("after");

    const QByteArray twoEvents =
        "[Alarms]\n# rent\n# on the 1st\n0=23:00Y2101 Rent\n; gym\n1=07:30Y1111 Gym\n";
    QTest::newRow("unchanged") << twoEvents
                               << SettingsPairs{{"0", "23:00Y2101 Rent"}, {"1", "07:30Y1111 Gym"}}
                               << twoEvents;
    QTest::newRow("events change places")
        << twoEvents << SettingsPairs{{"0", "07:30Y1111 Gym"}, {"1", "23:00Y2101 Rent"}}
        << QByteArray("[Alarms]\n; gym\n0=07:30Y1111 Gym\n# rent\n# on the 1st\n1=23:00Y2101 Rent\n");
    // A new event has no comment and is placed first by its key, so the others keep their comments
    // further down.
    QTest::newRow("a new event comes first")
        << twoEvents
        << SettingsPairs{{"0", "06:00Y010 New"}, {"1", "07:30Y1111 Gym"}, {"2", "23:00Y2101 Rent"}}
        << QByteArray("[Alarms]\n0=06:00Y010 New\n; gym\n1=07:30Y1111 Gym\n# rent\n# on the 1st\n"
                      "2=23:00Y2101 Rent\n");
    // Nothing tells whether the event was deleted or changed: its comment is kept, but no longer above
    // another event.
    QTest::newRow("a vanished event's comment stays, parted from the next")
        << twoEvents << SettingsPairs{{"0", "07:30Y1111 Gym"}}
        << QByteArray("[Alarms]\n# rent\n# on the 1st\n\n; gym\n0=07:30Y1111 Gym\n");
    // A comment followed by a blank line belongs to no event, so it stays at the top while the
    // events below it are reordered.
    QTest::newRow("a blank line parts a comment from the event")
        << QByteArray("[Alarms]\n# all mine\n\n0=23:00Y2101 Rent\n1=07:30Y1111 Gym\n")
        << SettingsPairs{{"0", "07:30Y1111 Gym"}, {"1", "23:00Y2101 Rent"}}
        << QByteArray("[Alarms]\n# all mine\n\n0=07:30Y1111 Gym\n1=23:00Y2101 Rent\n");
}

void TestSettingsText::commentsGoWithTheEventBelowThem()
{
    QFETCH(QByteArray, before);
    QFETCH(SettingsPairs, pairs);
    QFETCH(QByteArray, after);

    SettingsText text(before);
    text.replaceSection(u"Alarms", pairs);
    QCOMPARE(text.bytes(), after);
}

// With a SectionHistory, readAs tells which read line each pair came from, and deleted names pairs
// the list dropped. A deleted event's comment now goes with it, while an edited event keeps its
// comment.
void TestSettingsText::deletedEventTakesItsCommentEditedOneKeepsIt_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<SettingsPairs>("pairs");
    // For each pair, the "key=value" it was read as; empty for a new one.
    QTest::addColumn<QStringList>("readAs");
    QTest::addColumn<SettingsPairs>("deleted");
    QTest::addColumn<QByteArray>("after");

    const QByteArray head = "[Options]\nLeft=1\n\n[Alarms]\n# all of mine\n\n";
    const QByteArray tail = "# the end\n\n[Other]\nx=1\n";
    const QByteArray wake = "# wake\n0=06:00Y010 Wake\n";
    const QByteArray gym = "; gym\n; bring shoes\n1=07:30Y1111 Gym\n";
    const QByteArray rent = "# rent\n2=23:00Y2101 Rent\n";
    const QByteArray three = head + wake + gym + rent + tail;
    const SettingsPair wakePair{"0", "06:00Y010 Wake"};
    const SettingsPair gymPair{"1", "07:30Y1111 Gym"};
    const SettingsPair rentPair{"2", "23:00Y2101 Rent"};

    QTest::newRow("first deleted")
        << three << SettingsPairs{{"0", gymPair.second}, {"1", rentPair.second}}
        << QStringList{"1=07:30Y1111 Gym", "2=23:00Y2101 Rent"} << SettingsPairs{wakePair}
        << head + "; gym\n; bring shoes\n0=07:30Y1111 Gym\n# rent\n1=23:00Y2101 Rent\n" + tail;
    QTest::newRow("middle deleted") << three << SettingsPairs{wakePair, {"1", rentPair.second}}
                                    << QStringList{"0=06:00Y010 Wake", "2=23:00Y2101 Rent"}
                                    << SettingsPairs{gymPair}
                                    << head + wake + "# rent\n1=23:00Y2101 Rent\n" + tail;
    QTest::newRow("last deleted") << three << SettingsPairs{wakePair, gymPair}
                                  << QStringList{"0=06:00Y010 Wake", "1=07:30Y1111 Gym"}
                                  << SettingsPairs{rentPair} << head + wake + gym + tail;
    QTest::newRow("all deleted") << three << SettingsPairs{} << QStringList{}
                                 << SettingsPairs{wakePair, gymPair, rentPair} << head + tail;
    // The second pair has a new value but was read as 0=06:00Y010 Wake, so the # wake comment
    // follows it to key 1.
    QTest::newRow("edited and moved down")
        << three
        << SettingsPairs{{"0", gymPair.second}, {"1", "08:00Y010 Wake later"}, {"2", rentPair.second}}
        << QStringList{"1=07:30Y1111 Gym", "0=06:00Y010 Wake", "2=23:00Y2101 Rent"} << SettingsPairs{}
        << head + "; gym\n; bring shoes\n0=07:30Y1111 Gym\n# wake\n1=08:00Y010 Wake later\n" + rent + tail;
    QTest::newRow("edited, another deleted")
        << three << SettingsPairs{{"0", "07:30N1111 Gym"}, {"1", rentPair.second}}
        << QStringList{"1=07:30Y1111 Gym", "2=23:00Y2101 Rent"} << SettingsPairs{wakePair}
        << head + "; gym\n; bring shoes\n0=07:30N1111 Gym\n" + "# rent\n1=23:00Y2101 Rent\n" + tail;
    // The new pair has no read line, so it takes no comment, and the deleted wake line's # wake
    // comment goes with it.
    QTest::newRow("a new event where a deleted one stood")
        << three << SettingsPairs{{"0", "06:00Y010 New"}, {"1", gymPair.second}, {"2", rentPair.second}}
        << QStringList{"", "1=07:30Y1111 Gym", "2=23:00Y2101 Rent"} << SettingsPairs{wakePair}
        << head + "0=06:00Y010 New\n" + gym + rent + tail;
    // The twins share a value, so only the key in readAs and deleted tells which line and which
    // comment survive.
    const QByteArray twins = "[Alarms]\n# first\n0=06:00Y010 Wake\n# second\n1=06:00Y010 Wake\n";
    QTest::newRow("first of two twins deleted")
        << twins << SettingsPairs{wakePair} << QStringList{"1=06:00Y010 Wake"} << SettingsPairs{wakePair}
        << QByteArray("[Alarms]\n# second\n0=06:00Y010 Wake\n");
    QTest::newRow("second of two twins deleted")
        << twins << SettingsPairs{wakePair} << QStringList{"0=06:00Y010 Wake"}
        << SettingsPairs{{"1", "06:00Y010 Wake"}} << QByteArray("[Alarms]\n# first\n0=06:00Y010 Wake\n");
    // The file was changed by hand after the list read it: its history names lines no longer there.
    QTest::newRow("history the file no longer matches")
        << QByteArray("[Alarms]\n# wake\n0=06:30Y010 Wake by hand\n; gym\n1=07:30Y1111 Gym\n")
        << SettingsPairs{{"0", gymPair.second}} << QStringList{"1=07:30Y1111 Gym"} << SettingsPairs{wakePair}
        << QByteArray("[Alarms]\n# wake\n\n; gym\n0=07:30Y1111 Gym\n");
}

void TestSettingsText::deletedEventTakesItsCommentEditedOneKeepsIt()
{
    QFETCH(QByteArray, before);
    QFETCH(SettingsPairs, pairs);
    QFETCH(QStringList, readAs);
    QFETCH(SettingsPairs, deleted);
    QFETCH(QByteArray, after);

    // Each readAs string splits at its first equals sign into key and value. A string without one,
    // the empty string here, becomes std::nullopt, marking a pair that was never read.
    SectionHistory history;
    for (const QString& pair : readAs) {
        const qsizetype equals = pair.indexOf(u'=');
        history.readAs.append(equals < 0
                                  ? std::nullopt
                                  : std::optional(ReadPair::of(pair.first(equals), pair.sliced(equals + 1))));
    }
    for (const auto& [key, value] : deleted)
        history.deleted.append(ReadPair::of(key, value));
    SettingsText text(before);
    text.replaceSection(u"Alarms", pairs, history);
    QCOMPARE(text.bytes(), after);
    // Rereading must give exactly the pairs, so no kept comment or blank line may turn into a
    // pair.
    QCOMPARE(SettingsText(text.bytes()).sectionValues(u"Alarms"), pairs);
}

// Replacing Alarms with no pairs removes its header and lines, along with the blank line that
// parted it from the section before. A remaining comment keeps the header. A missing section
// leaves the bytes untouched, down to a missing final line feed or a lone final carriage return.
void TestSettingsText::emptiedSectionGoesWithItsHeader_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("last section") << QByteArray("[Options]\nLeft=1\n\n[Alarms]\n0=07:30Y010 a\n")
                                  << QByteArray("[Options]\nLeft=1\n");
    QTest::newRow("middle section") << QByteArray("[A]\nx=1\n\n[Alarms]\n0=07:30Y010 a\n\n[B]\ny=2\n")
                                    << QByteArray("[A]\nx=1\n\n[B]\ny=2\n");
    // Both Alarms sections go, leaving only B.
    QTest::newRow("twice") << QByteArray("[Alarms]\n0=a\n[B]\ny=2\n[Alarms]\n1=b\n")
                           << QByteArray("[B]\ny=2\n");
    QTest::newRow("comment stays") << QByteArray("[Alarms]\n# mine\n0=07:30Y010 a\n")
                                   << QByteArray("[Alarms]\n# mine\n");
    QTest::newRow("missing section") << QByteArray("[A]\nx=1") << QByteArray("[A]\nx=1");
    QTest::newRow("carriage return at the very end") << QByteArray("[A]\nx=1\r") << QByteArray("[A]\nx=1\r");
}

void TestSettingsText::emptiedSectionGoesWithItsHeader()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    SettingsText text(before);
    text.replaceSection(u"Alarms", SettingsPairs());
    QCOMPARE(text.bytes(), after);
    QVERIFY(SettingsText(text.bytes()).sectionValues(u"Alarms").isEmpty());
}

// With keepUnread set, lines the history never read are kept with their comments. They are
// renumbered to keys that follow the pairs, written after them, and returned by replaceSection. In
// these rows two pairs lead to key 2, one to key 1 and none to key 0.
void TestSettingsText::linesTheWriterNeverReadAreKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<SettingsPairs>("pairs");
    // For each pair, the "key=value" it was read as; empty for a new one.
    QTest::addColumn<QStringList>("readAs");
    QTest::addColumn<SettingsPairs>("deleted");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<SettingsPairs>("kept");

    const SettingsPair wake{"0", "06:00Y010 Wake"};
    const QByteArray read = "[Options]\nLeft=1\n\n[Alarms]\n# wake\n0=06:00Y010 Wake\n";
    QTest::newRow("typed by hand while the list was open, with its comment")
        << read + "# tea, by hand\n1=09:00Y010 Tea\n"
        << SettingsPairs{wake, {"1", "07:00Y010 New"}} << QStringList{"0=06:00Y010 Wake", ""}
        << SettingsPairs{} << read + "1=07:00Y010 New\n# tea, by hand\n2=09:00Y010 Tea\n"
        << SettingsPairs{{"2", "09:00Y010 Tea"}};
    // The deleted wake line and its comment go, but the hand-typed key 7 line above it stays and,
    // with no pairs passed, becomes key 0.
    QTest::newRow("typed by hand above the event the list deleted")
        << QByteArray("[Alarms]\n; by hand\n7=09:00Y010 Tea\n# wake\n0=06:00Y010 Wake\n[Other]\nx=1\n")
        << SettingsPairs{} << QStringList{} << SettingsPairs{wake}
        << QByteArray("[Alarms]\n; by hand\n0=09:00Y010 Tea\n[Other]\nx=1\n")
        << SettingsPairs{{"0", "09:00Y010 Tea"}};
    // The list still holds the event as it read it: both are the user's, and both stay.
    QTest::newRow("changed by hand while the list held it")
        << QByteArray("[Alarms]\n# wake\n0=06:30Y010 Wake by hand\n; gym\n1=07:30Y1111 Gym\n")
        << SettingsPairs{wake, {"1", "07:30Y1111 Gym"}} << QStringList{"0=06:00Y010 Wake", "1=07:30Y1111 Gym"}
        << SettingsPairs{}
        << QByteArray(
               "[Alarms]\n0=06:00Y010 Wake\n; gym\n1=07:30Y1111 Gym\n# wake\n2=06:30Y010 Wake by hand\n")
        << SettingsPairs{{"2", "06:30Y010 Wake by hand"}};
    // The x line's bytes, its non-UTF-8 byte and escaped backslash included, are written unchanged
    // under key 1 with their CR LF ending. The returned value is the decoded text, with a
    // replacement character and one backslash before n.
    QTest::newRow("bytes that are no UTF-8 and an escaped value keep their bytes")
        << QByteArray("[Alarms]\n0=06:00Y010 Wake\r\nx=09:00Y010 Caf\xE9\\\\n\r\n") << SettingsPairs{wake}
        << QStringList{"0=06:00Y010 Wake"} << SettingsPairs{}
        << QByteArray("[Alarms]\n0=06:00Y010 Wake\r\n1=09:00Y010 Caf\xE9\\\\n\r\n")
        << SettingsPairs{{"1", QStringLiteral("09:00Y010 Caf\uFFFD\\n")}};
    // The edited pair was read as the only line in the section, so no line is unread and nothing
    // is returned.
    QTest::newRow("nothing new: nothing kept")
        << read << SettingsPairs{{"0", "06:00N010 Wake"}} << QStringList{"0=06:00Y010 Wake"}
        << SettingsPairs{} << QByteArray("[Options]\nLeft=1\n\n[Alarms]\n# wake\n0=06:00N010 Wake\n")
        << SettingsPairs{};
}

void TestSettingsText::linesTheWriterNeverReadAreKept()
{
    QFETCH(QByteArray, before);
    QFETCH(SettingsPairs, pairs);
    QFETCH(QStringList, readAs);
    QFETCH(SettingsPairs, deleted);
    QFETCH(QByteArray, after);
    QFETCH(SettingsPairs, kept);

    SectionHistory history;
    for (const QString& pair : readAs) {
        const qsizetype equals = pair.indexOf(u'=');
        history.readAs.append(equals < 0
                                  ? std::nullopt
                                  : std::optional(ReadPair::of(pair.first(equals), pair.sliced(equals + 1))));
    }
    for (const auto& [key, value] : deleted)
        history.deleted.append(ReadPair::of(key, value));
    // Without this flag, as in the previous test, an unread line such as a hand-changed one is
    // dropped rather than kept.
    history.keepUnread = true;
    SettingsText text(before);
    // replaceSection returns the unread pairs it kept, under their new keys.
    QCOMPARE(text.replaceSection(u"Alarms", pairs, history), kept);
    QCOMPARE(text.bytes(), after);
    // Rereading must give the pairs followed by the kept ones, so kept lines come after the list's
    // lines in the file.
    QCOMPARE(SettingsText(text.bytes()).sectionValues(u"Alarms"), pairs + kept);
}

// sectionBytes joins every Alarms block in file order, with header lines, CR LF ends and non-UTF-8
// bytes as written and without the byte-order mark. The blank line between the first block and
// [Other] is kept, but the one ending the file is not.
void TestSettingsText::sectionBytesAreTheSectionAsWritten()
{
    const QByteArray text =
        "\xEF\xBB\xBF[Options]\r\nLeft=1\r\n\r\n[Alarms]\r\n# wake\r\n0=06:00Y010 Caf\xE9\r\n\r\n"
        "[Other]\r\nx=1\r\n[Alarms]\r\n1=07:00Y010 b\r\n\r\n";
    QCOMPARE(SettingsText(text).sectionBytes(u"Alarms"),
             QByteArray("[Alarms]\r\n# wake\r\n0=06:00Y010 Caf\xE9\r\n\r\n[Alarms]\r\n1=07:00Y010 b\r\n"));
    // A last line without a line feed is given one.
    QCOMPARE(SettingsText("[Alarms]\n0=a").sectionBytes(u"Alarms"), QByteArray("[Alarms]\n0=a\n"));
    // A section that does not exist yields an empty array.
    QCOMPARE(SettingsText(text).sectionBytes(u"Missing"), QByteArray());
}

void TestSettingsText::linesOutliveTheBytesTheyWereReadFrom()
{
    // Unchanged lines point into the bytes read, which the text keeps however the reader's copy fares.
    SettingsText text;
    {
        QByteArray bytes = "[Alarms]\n# a\n0=07:00Y010 a\n1=08:00Y010 b\n";
        text = SettingsText(bytes);
        // Overwriting the caller's array after construction would corrupt any line that still
        // pointed into it.
        bytes.fill('x');
    }
    // Moved twice, under new keys each time, then a value set on a moved line.
    text.replaceSection(u"Alarms", SettingsPairs{{"0", "08:00Y010 b"}, {"1", "07:00Y010 a"}});
    // The second replace adds a new event first, shifting b to key 1 and a to key 2, with # a
    // still above a.
    text.replaceSection(u"Alarms",
                        SettingsPairs{{"0", "06:00Y010 new"}, {"1", "08:00Y010 b"}, {"2", "07:00Y010 a"}});
    const SettingsText copy = text;
    // Resetting the original leaves copy as the only holder of the lines, so its bytes must hold
    // up on their own.
    text = SettingsText();
    QCOMPARE(copy.bytes(), QByteArray("[Alarms]\n0=06:00Y010 new\n1=08:00Y010 b\n# a\n2=07:00Y010 a\n"));
    SettingsText changed = copy;
    // Setting a value on the line moved twice rewrites only that line, and the # a comment above
    // it stays.
    changed.setValue(u"Alarms", u"2", QStringLiteral("07:00N010 a"));
    QCOMPARE(changed.bytes(), QByteArray("[Alarms]\n0=06:00Y010 new\n1=08:00Y010 b\n# a\n2=07:00N010 a\n"));
    // The copy still reads the old value, so changing changed left copy untouched.
    QCOMPARE(copy.sectionValues(u"Alarms").last().second, QStringLiteral("07:00Y010 a"));
}

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"

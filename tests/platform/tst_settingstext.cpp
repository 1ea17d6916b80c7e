/*
 * Tests SettingsText, the settings file held as bytes, with no disk involved. Reading takes the
 * text after the first equals sign as it stands, apart from backslash escapes and the quoted form
 * that earlier versions wrote. Writing escapes line breaks, a backslash before n and a leading
 * quote, and leaves other text as typed. replaceSection rewrites one section and leaves the bytes
 * of lines it does not change in place, and an emptied section loses its header.
 */
#include "platform/SettingsText.h"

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
    void emptiedSectionGoesWithItsHeader_data();
    void emptiedSectionGoesWithItsHeader();
};

void TestSettingsText::valueIsTheTextAfterTheFirstEquals_data()
{
    // Each row is one line under [S], paired with the value it must give; the "other=x" line that
    // follows checks that reading the row does not swallow the next line.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");

    // Semicolons, hashes and stray quotes inside a value are kept as text, not read as comments or
    // quoting.
    QTest::newRow("semicolon") << QByteArray("k=Call Bob; then Alice") << "Call Bob; then Alice";
    QTest::newRow("hash") << QByteArray("k=Room #4") << "Room #4";
    QTest::newRow("stray quote") << QByteArray("k=Say \"hi to Ann") << "Say \"hi to Ann";
    QTest::newRow("quotes inside") << QByteArray("k=a \"b\" c") << "a \"b\" c";
    QTest::newRow("backslash") << QByteArray("k=back\\slash") << "back\\slash";
    // A backslash that does not form a known escape is kept as typed.
    QTest::newRow("Windows path") << QByteArray("k=C:\\temp\\x") << "C:\\temp\\x";
    QTest::newRow("commas and blanks") << QByteArray("k=Team meeting, room 4 ,") << "Team meeting, room 4 ,";
    // Blanks at the ends of the value stay, while blanks around the key are trimmed.
    QTest::newRow("blanks at both ends") << QByteArray("k=  padded  ") << "  padded  ";
    QTest::newRow("second equals") << QByteArray("k=a=b") << "a=b";
    QTest::newRow("blanks around the key") << QByteArray("  k  =v") << "v";
    QTest::newRow("empty") << QByteArray("k=") << "";
    QTest::newRow("line break") << QByteArray("k=one\\ntwo") << "one\ntwo";
    // The escaped backslash is read first, so "\\n" gives a backslash and an n, not a line break.
    QTest::newRow("escaped backslash before n") << QByteArray("k=a\\\\nb") << "a\\nb";
    QTest::newRow("Cyrillic and emoji")
        << QByteArray("k=Позвонить маме 🎂") << QStringLiteral("Позвонить маме 🎂");
    QTest::newRow("tab") << QByteArray("k=a\tb") << "a\tb";
    // The CR before the line's LF belongs to the line end, not to the value.
    QTest::newRow("CR LF line end") << QByteArray("k=v\r") << "v";
    // What earlier versions wrote through QSettings reads as they read it.
    QTest::newRow("earlier: quoted list") << QByteArray("k=\"07:30Y1111,3,5 Gym\"") << "07:30Y1111,3,5 Gym";
    QTest::newRow("earlier: quoted blanks")
        << QByteArray("k=\"07:30Y010 trailing  \"") << "07:30Y010 trailing  ";
    // The quoted part is the value, and the "; comment" after it is dropped.
    QTest::newRow("earlier: quoted semicolon") << QByteArray("k=\"a;b\" ; comment") << "a;b";
    QTest::newRow("earlier: escaped quote") << QByteArray("k=Say \\\"hi\\\"") << "Say \"hi\"";
    QTest::newRow("earlier: escaped backslash") << QByteArray("k=back\\\\slash") << "back\\slash";
    // Inside quotes, \x41 is read as a hex escape and gives "A".
    QTest::newRow("earlier: quoted escapes")
        << QByteArray("k=\"a, \\\"b\\\"\\tc\\r\\n\\x41\"") << "a, \"b\"\tc\r\nA";
}

void TestSettingsText::valueIsTheTextAfterTheFirstEquals()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, value);

    const SettingsText text("[S]\n" + line + "\nother=x\n");
    QCOMPARE(text.value(u"S", u"k"), value);
    QCOMPARE(text.value(u"S", u"other"), QStringLiteral("x"));
}

void TestSettingsText::everyTextRoundTrips_data()
{
    // Each value is written into a new section and into an existing one, then read back from the
    // raw bytes.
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
    // A byte-order mark at the start of a value must come back as part of the text.
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFstarts with a mark");
    QTest::newRow("byte-order mark with a line break") << QStringLiteral("\uFEFFa\r\nb");
}

void TestSettingsText::everyTextRoundTrips()
{
    QFETCH(QString, value);

    SettingsText text("[Options]\nLeft=1\n");
    text.setValue(u"Alarms", u"0", value);
    text.setValue(u"Options", u"Top", value);
    // The text ends up with six newlines in all however many line breaks the value holds, so each
    // of them must have been escaped.
    const SettingsText reread(text.bytes());
    QCOMPARE(reread.value(u"Alarms", u"0"), value);
    QCOMPARE(reread.value(u"Options", u"Top"), value);
    QCOMPARE(reread.value(u"Options", u"Left"), QStringLiteral("1"));
    // The value is one line of the file.
    QCOMPARE(text.bytes().count('\n'), 6);
}

void TestSettingsText::plainTextIsWrittenAsItIs_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("semicolon, commas, quotes") << "a; b, \"c\"" << QByteArray("a; b, \"c\"");
    QTest::newRow("lone backslashes") << "C:\\temp\\x" << QByteArray("C:\\temp\\x");
    QTest::newRow("Cyrillic") << QStringLiteral("Привет") << QStringLiteral("Привет").toUtf8();
    // Only the line break, the backslash before n and the leading quote get escapes in these rows;
    // everything else is written as it is.
    QTest::newRow("line break") << "a\nb" << QByteArray("a\\nb");
    QTest::newRow("backslash before n") << "a\\nb" << QByteArray("a\\\\nb");
    QTest::newRow("leading quote") << "\"a" << QByteArray("\\\"a");
}

void TestSettingsText::plainTextIsWrittenAsItIs()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);

    // encodeValue is called without any SettingsText object.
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
    // The file starts with a byte-order mark, uses CRLF line ends and holds a byte that is not
    // UTF-8, and each of these must come through untouched.
    SettingsText text(before);
    const SettingsPairs alarms = text.sectionValues(u"Alarms");
    QCOMPARE(alarms.size(), 3);
    // The gym line's value is passed back under key "0", so its bytes are kept and only its key
    // changes. The line under key 1 stays as it is. Key 2 gets a new value, with its line break
    // written as \n. The new key 10 is placed after 2 although it was passed first, and every new
    // line takes the file's CRLF ending.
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

void TestSettingsText::commentsGoWithTheEventBelowThem_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<SettingsPairs>("pairs");
    QTest::addColumn<QByteArray>("after");

    // Two events, each with its own comment lines directly above it.
    const QByteArray twoEvents =
        "[Alarms]\n# rent\n# on the 1st\n0=23:00Y2101 Rent\n; gym\n1=07:30Y1111 Gym\n";
    QTest::newRow("unchanged") << twoEvents
                               << SettingsPairs{{"0", "23:00Y2101 Rent"}, {"1", "07:30Y1111 Gym"}}
                               << twoEvents;
    // When the two values swap keys, each comment block moves with its event.
    QTest::newRow("events change places")
        << twoEvents << SettingsPairs{{"0", "07:30Y1111 Gym"}, {"1", "23:00Y2101 Rent"}}
        << QByteArray("[Alarms]\n; gym\n0=07:30Y1111 Gym\n# rent\n# on the 1st\n1=23:00Y2101 Rent\n");
    QTest::newRow("a new event comes first")
        << twoEvents
        << SettingsPairs{{"0", "06:00Y010 New"}, {"1", "07:30Y1111 Gym"}, {"2", "23:00Y2101 Rent"}}
        << QByteArray("[Alarms]\n0=06:00Y010 New\n; gym\n1=07:30Y1111 Gym\n# rent\n# on the 1st\n"
                      "2=23:00Y2101 Rent\n");
    // When the Rent event goes, its comment lines stay where they were, above the event that
    // remains.
    QTest::newRow("an event's comment stays when the event goes")
        << twoEvents << SettingsPairs{{"0", "07:30Y1111 Gym"}}
        << QByteArray("[Alarms]\n# rent\n# on the 1st\n; gym\n0=07:30Y1111 Gym\n");
    // A blank line between a comment and an event keeps the comment at the top while the events
    // swap.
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

void TestSettingsText::emptiedSectionGoesWithItsHeader_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Emptying the last section removes its header and the blank line before it.
    QTest::newRow("last section") << QByteArray("[Options]\nLeft=1\n\n[Alarms]\n0=07:30Y010 a\n")
                                  << QByteArray("[Options]\nLeft=1\n");
    QTest::newRow("middle section") << QByteArray("[A]\nx=1\n\n[Alarms]\n0=07:30Y010 a\n\n[B]\ny=2\n")
                                    << QByteArray("[A]\nx=1\n\n[B]\ny=2\n");
    // Every section named Alarms goes, not only the first one.
    QTest::newRow("twice") << QByteArray("[Alarms]\n0=a\n[B]\ny=2\n[Alarms]\n1=b\n")
                           << QByteArray("[B]\ny=2\n");
    // A section that still holds a comment keeps its header.
    QTest::newRow("comment stays") << QByteArray("[Alarms]\n# mine\n0=07:30Y010 a\n")
                                   << QByteArray("[Alarms]\n# mine\n");
    // A missing section leaves the bytes untouched, including a file with no final line end or one
    // that ends in a lone CR.
    QTest::newRow("missing section") << QByteArray("[A]\nx=1") << QByteArray("[A]\nx=1");
    QTest::newRow("carriage return at the very end") << QByteArray("[A]\nx=1\r") << QByteArray("[A]\nx=1\r");
}

void TestSettingsText::emptiedSectionGoesWithItsHeader()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    SettingsText text(before);
    text.replaceSection(u"Alarms", {});
    QCOMPARE(text.bytes(), after);
    // A fresh parse of the result must find no Alarms values.
    QVERIFY(SettingsText(text.bytes()).sectionValues(u"Alarms").isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"

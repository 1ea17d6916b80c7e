// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/QuotedValue.h"

#include <QTest>

// The quoted form of a value that earlier versions wrote, on its own.
class TestQuotedValue : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a row table with QTest::addColumn and QTest::newRow. QtTest then runs
    // the slot of the same name once per row, and QFETCH reads that row's columns.
    void readsAsEarlierVersionsRead_data();
    void readsAsEarlierVersionsRead();
    void writesEveryCharacterItMustEscape_data();
    void writesEveryCharacterItMustEscape();
    void everyTextRoundTrips_data();
    void everyTextRoundTrips();
};

// Each row pairs bytes as earlier versions wrote them with the text decode must give. Outside
// quotes, blanks at both ends are dropped and a semicolon starts a comment.
void TestQuotedValue::readsAsEarlierVersionsRead_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("commas are text, not a list")
        << QByteArray("\"07:30Y1111,3,5 Gym\"") << "07:30Y1111,3,5 Gym";
    QTest::newRow("blanks inside quotes stay") << QByteArray("\"trailing  \"") << "trailing  ";
    QTest::newRow("blanks outside quotes go") << QByteArray("  \"x\"  ") << "x";
    QTest::newRow("unquoted blanks at both ends go") << QByteArray("  plain  ") << "plain";
    QTest::newRow("semicolon in quotes is text") << QByteArray("\"a;b\"") << "a;b";
    QTest::newRow("semicolon outside quotes starts a comment") << QByteArray("\"a;b\" ; comment") << "a;b";
    QTest::newRow("two quoted parts join") << QByteArray("\"a\" \"b\"") << "ab";
    QTest::newRow("empty quotes") << QByteArray("\"\"") << "";
    QTest::newRow("quote never closed") << QByteArray("\"abc") << "abc";
    QTest::newRow("simple escapes") << QByteArray("\"a, \\\"b\\\"\\tc\\r\\n\\\\\\?\\'\\a\\b\\f\\v\"")
                                    << "a, \"b\"\tc\r\n\\?'\a\b\f\v";
    // A hex escape takes digits until a non-hex character. The \x41 stops at g and gives A, while
    // \x3a9 takes all three digits and gives U+03A9.
    QTest::newRow("hex escape ends at the first other character")
        << QByteArray("\"\\x41g\\x3a9\"") << QStringLiteral("Ag\u03a9");
    // Octal works alike: \101 gives A, and \60 stops at x, giving 0 followed by a plain x.
    QTest::newRow("octal escape") << QByteArray("\"\\101\\60x\"") << "A0x";
    QTest::newRow("unknown escape is dropped") << QByteArray("\"a\\qb\"") << "ab";
    // The quoted a and the unquoted b join as two parts, and the lone backslash at the end yields
    // nothing, so the result is ab.
    QTest::newRow("backslash at the end is dropped") << QByteArray("\"a\" b\\") << "ab";
    QTest::newRow("escaped blank is kept, plain ones after it go") << QByteArray("a\\t  ") << "a\t";
    QTest::newRow("UTF-8") << QByteArray(
                                  "\"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x8e\x82\"")
                           << QStringLiteral("Привет 🎂");
    QTest::newRow("invalid UTF-8 reads as replacement")
        << QByteArray("\"caf\xE9!\"") << QStringLiteral("caf\uFFFD!");
    // The expected text shows the escape read between two multi-byte sequences without harming
    // either character.
    QTest::newRow("escape between UTF-8 bytes")
        << QByteArray("\"\xd0\x9f\\n\xd1\x80\"") << QStringLiteral("П\nр");
}

void TestQuotedValue::readsAsEarlierVersionsRead()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);

    QCOMPARE(QuotedValue::decode(raw), text);
}

// In every row the output is one double-quoted string. Carriage return, line feed, backslash and
// double quote are escaped, while semicolons, blanks and Cyrillic pass through as UTF-8.
void TestQuotedValue::writesEveryCharacterItMustEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("raw");

    QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\\rb\"");
    QTest::newRow("CR LF") << "one\r\ntwo" << QByteArray("\"one\\r\\ntwo\"");
    QTest::newRow("backslash and quotes") << "C:\\x \"q\"" << QByteArray("\"C:\\\\x \\\"q\\\"\"");
    QTest::newRow("semicolon and blanks stay as they are") << " a; b " << QByteArray("\" a; b \"");
    QTest::newRow("Cyrillic stays UTF-8")
        << QStringLiteral("Торт\r") << QStringLiteral("\"Торт\\r\"").toUtf8();
}

void TestQuotedValue::writesEveryCharacterItMustEscape()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, raw);

    QCOMPARE(QuotedValue::encode(text), raw);
}

void TestQuotedValue::everyTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("carriage returns") << "\rfirst\r\nsecond\r";
    QTest::newRow("blanks at both ends") << "  padded\t ";
    QTest::newRow("comment signs") << "; not a comment # either";
    QTest::newRow("escapes as text") << "\\n \\x41 \\101 \\";
    QTest::newRow("quotes") << "\"\"\"";
    QTest::newRow("commas") << "a,b,,c";
    QTest::newRow("emoji") << QStringLiteral("Торт 🎂, свечи 🕯️\r");
}

void TestQuotedValue::everyTextRoundTrips()
{
    QFETCH(QString, text);

    // Encoding then decoding must give back the text exactly, including blanks at both ends,
    // semicolons and backslash sequences that decode alone would consume.
    QCOMPARE(QuotedValue::decode(QuotedValue::encode(text)), text);
}

// QTEST_GUILESS_MAIN supplies a main that runs the tests without a GUI application. The moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQuotedValue)
#include "tst_quotedvalue.moc"

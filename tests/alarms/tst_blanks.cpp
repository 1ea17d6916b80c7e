// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/Blanks.h"

#include <QTest>

// Pins down that trimBlanks strips only the plain space character, and only at the two ends.
class TestBlanks : public QObject
{
    Q_OBJECT
private slots:
    void onlyBlanksAtTheEndsGo_data();
    void onlyBlanksAtTheEndsGo();
};

void TestBlanks::onlyBlanksAtTheEndsGo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    // Empty text and text of blanks alone both come back empty.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("blanks around") << "  Wake up "
                                   << "Wake up";
    QTest::newRow("inner blanks stay") << " Team  meeting "
                                       << "Team  meeting";
    QTest::newRow("one character") << " x"
                                   << "x";
    // Tabs, line breaks and the no-break space survive at the ends, all of which QString::trimmed
    // would remove.
    QTest::newRow("tabs stay") << "\tnote\t"
                               << "\tnote\t";
    // Stripping stops at the first character that is not a space, so " \nfirst\nsecond\n " loses
    // just one blank at each end.
    QTest::newRow("line breaks stay") << " \nfirst\nsecond\n "
                                      << "\nfirst\nsecond\n";
    QTest::newRow("no-break space stays")
        << QStringLiteral("\u00A0x \u00A0") << QStringLiteral("\u00A0x \u00A0");
    QTest::newRow("Cyrillic") << QStringLiteral(" Будильник ") << QStringLiteral("Будильник");
}

void TestBlanks::onlyBlanksAtTheEndsGo()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    // The result is turned into a QString with toString() before it is compared.
    QCOMPARE(trimBlanks(text).toString(), trimmed);
}

QTEST_GUILESS_MAIN(TestBlanks)
#include "tst_blanks.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettingsStore.h"
#include "clock/ClockOptions.h"

#include <QTest>

using Pairs = QList<QPair<QString, QString>>;

class TestClockOptions : public QObject
{
    Q_OBJECT
private slots:
    void readsOptions_data();
    void readsOptions();
    void positionMostlyOffScreenMovesOntoNearestScreen_data();
    void positionMostlyOffScreenMovesOntoNearestScreen();
    void storesPositionAsTwipsText();
};

void TestClockOptions::readsOptions_data()
{
    QTest::addColumn<Pairs>("stored");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("onTop"); // -1 untouched, 0 off, 1 on
    // With no keys stored, the defaults 512 and 384 apply and OnTop stays unset.
    QTest::newRow("empty store") << Pairs{} << 512.0 << 384.0 << -1;
    QTest::newRow("only Left") << Pairs{{"Left", "3000"}} << 3000.0 << 384.0 << -1;
    // Values are read as decimals with fractions and signs kept as they are.
    QTest::newRow("both, fractional") << Pairs{{"Left", "7687.5"}, {"Top", "-150"}} << 7687.5 << -150.0 << -1;
    QTest::newRow("OnTop 1") << Pairs{{"OnTop", "1"}} << 512.0 << 384.0 << 1;
    QTest::newRow("OnTop 0") << Pairs{{"OnTop", "0"}} << 512.0 << 384.0 << 0;
    QTest::newRow("OnTop other text") << Pairs{{"OnTop", "yes"}} << 512.0 << 384.0 << -1;
    // Only the exact texts "1" and "0" set OnTop, so even a trailing blank leaves it unset.
    QTest::newRow("OnTop with blank") << Pairs{{"OnTop", "1 "}} << 512.0 << 384.0 << -1;
    // A value that is not wholly a number, is not finite, or is as large as 1e300 falls back to
    // its default.
    QTest::newRow("garbage numbers") << Pairs{{"Left", "abc"}, {"Top", "12x"}} << 512.0 << 384.0 << -1;
    QTest::newRow("not finite") << Pairs{{"Left", "inf"}, {"Top", "nan"}} << 512.0 << 384.0 << -1;
    QTest::newRow("absurdly large") << Pairs{{"Left", "1e300"}} << 512.0 << 384.0 << -1;
}

void TestClockOptions::readsOptions()
{
    QFETCH(Pairs, stored);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(int, onTop);
    MemorySettingsStore store;
    for (const auto& [key, value] : stored)
        store.setValue(QStringLiteral("Options"), key, value);
    const ClockOptions options = ClockOptions::read(store);
    QCOMPARE(options.left, left);
    QCOMPARE(options.top, top);
    QCOMPARE(options.onTop.has_value() ? int(*options.onTop) : -1, onTop);
}

void TestClockOptions::positionMostlyOffScreenMovesOntoNearestScreen_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<QPoint>("placed");
    // Stored values are twips at 15 per pixel here: 1500 and 3000 become 100 and 200.
    QTest::newRow("on screen") << 1500.0 << 3000.0 << QPoint(100, 200);
    QTest::newRow("partly off the left edge") << -3000.0 << 0.0 << QPoint(-200, 0);
    QTest::newRow("on the second screen") << 18000.0 << 0.0 << QPoint(1200, 0);
    // A 48 x 48 part on a screen is enough to take hold of the clock; less is not.
    QTest::newRow("48 x 48 left, top-left") << -3780.0 << -3195.0 << QPoint(-252, -213);
    // -3795 becomes x -253, which leaves 47 of the 300 columns on screen; that is too few, so the
    // clock is pulled back to 0,0.
    QTest::newRow("47 wide left, top-left") << -3795.0 << -3195.0 << QPoint(0, 0);
    // 10815 becomes y 721, leaving 47 rows on the 768-high screen, so y moves to 768 - 261 = 507
    // while x keeps 100.
    QTest::newRow("47 high left, bottom") << 1500.0 << 10815.0 << QPoint(100, 507);
    QTest::newRow("a corner of 1 x 1") << -4485.0 << -3900.0 << QPoint(0, 0);
    QTest::newRow("wholly above the top") << 0.0 << -4000.0 << QPoint(0, 0);
    // At 4000,4000 pixels the nearest screen is the second one, and the clock is clamped to its
    // corner: 1024 + 1280 - 300 = 2004 and 1024 - 261 = 763.
    QTest::newRow("beyond every screen") << 60000.0 << 60000.0 << QPoint(2004, 763);
    // At 400,900 the clock sits below the first screen, beside the taller second one; it returns
    // to the first screen with y 507.
    QTest::newRow("below the gap under the first screen") << 6000.0 << 13500.0 << QPoint(400, 507);
    // At 750,764 the clock has 274 x 4 pixels on the first screen and 26 x 260 on the second;
    // neither reaches 48 x 48, so it is placed on the second at 1024,763.
    QTest::newRow("split thinly over both") << 11250.0 << 11460.0 << QPoint(1024, 763);
}

void TestClockOptions::positionMostlyOffScreenMovesOntoNearestScreen()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(QPoint, placed);
    ClockOptions options;
    options.left = left;
    options.top = top;
    const QList<QRect> screens{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
    QCOMPARE(options.placement(QSize(300, 261), screens), placed);
}

void TestClockOptions::storesPositionAsTwipsText()
{
    MemorySettingsStore store;
    // Pixels times 15 are written as text: -10 becomes "-150" and 123 becomes "1845". Because the
    // point lies on screen, reading it back gives the same point.
    storeClockPosition(store, QPoint(-10, 123));
    QCOMPARE(store.value(QStringLiteral("Options"), QStringLiteral("Left")), QStringLiteral("-150"));
    QCOMPARE(store.value(QStringLiteral("Options"), QStringLiteral("Top")), QStringLiteral("1845"));
    QCOMPARE(ClockOptions::read(store).placement(QSize(300, 261), {QRect(0, 0, 1024, 768)}),
             QPoint(-10, 123));
}

QTEST_GUILESS_MAIN(TestClockOptions)
#include "tst_clockoptions.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/Twips.h"

#include <QTest>

// Checks the twips helpers: half-to-even rounding, and conversion of design rectangles to pixel
// rectangles.
class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void designRectsMatchTheirPixels_data();
    void designRectsMatchTheirPixels();
};

// Ties go to the even neighbour for negatives too: -2.5 gives -2 and -3.5 gives -4.
void TestTwips::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half down to even") << 6.5 << 6.0;
    QTest::newRow("half up to even") << 7.5 << 8.0;
    QTest::newRow("below half") << 2.49 << 2.0;
    QTest::newRow("above half") << 2.51 << 3.0;
    QTest::newRow("negative half to even") << -2.5 << -2.0;
    QTest::newRow("negative odd half") << -3.5 << -4.0;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestTwips::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(Twips::roundHalfEven(value), rounded);
}

// Each of x, y, width and height is divided by 15 and rounded on its own. For example, 2635
// becomes 175.67 and then 176, and 443 becomes 29.53 and then 30.
void TestTwips::designRectsMatchTheirPixels_data()
{
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("tens of hours") << QRectF(975, 3200, 360, 450) << QRect(65, 213, 24, 30);
    QTest::newRow("separator, thirds round up") << QRectF(2635, 3350, 75, 150) << QRect(176, 223, 5, 10);
    QTest::newRow("tens of seconds") << QRectF(2755, 3200, 375, 450) << QRect(184, 213, 25, 30);
    QTest::newRow("digit backdrop") << QRectF(652, 3195, 3255, 443) << QRect(43, 213, 217, 30);
    QTest::newRow("panel at rest, negative") << QRectF(1360, -1080, 1815, 1145) << QRect(91, -72, 121, 76);
    // This row checks both tie directions: 112.5 / 15 = 7.5 rounds to 8, while 97.5 / 15 = 6.5
    // rounds to 6.
    QTest::newRow("half pixel 7.5 goes to 8") << QRectF(112.5, 97.5, 15, 15) << QRect(8, 6, 1, 1);
}

void TestTwips::designRectsMatchTheirPixels()
{
    QFETCH(QRectF, twips);
    QFETCH(QRect, pixels);
    QCOMPARE(Twips::toPixels(twips.x(), twips.y(), twips.width(), twips.height()), pixels);
}

QTEST_GUILESS_MAIN(TestTwips)
#include "tst_twips.moc"

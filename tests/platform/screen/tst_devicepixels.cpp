// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/Twips.h"
#include "platform/screen/DevicePixels.h"

#include <QTest>

// Tests three functions of DevicePixels as pure functions of their inputs: the whole-number check
// of a screen ratio, the placing of twips rectangles in device pixels, and the choice of artwork
// scale. No screen is needed.
class TestDevicePixels : public QObject
{
    Q_OBJECT
private slots:
    void wholeRatioOnlyForWholeNumbers_data();
    void wholeRatioOnlyForWholeNumbers();
    void twipsPlacesInDevicePixels_data();
    void twipsPlacesInDevicePixels();
    void denserScreensDrawFromDoubleArtwork_data();
    void denserScreensDrawFromDoubleArtwork();
};

void TestDevicePixels::wholeRatioOnlyForWholeNumbers_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("whole");
    QTest::newRow("layout's density") << 1.0 << 1;
    QTest::newRow("twice") << 2.0 << 2;
    QTest::newRow("three times") << 3.0 << 3;
    // A fractional ratio such as 1.5 or 1.25 gives 0 rather than a rounded whole number.
    QTest::newRow("144 dpi") << 1.5 << 0;
    QTest::newRow("120 dpi") << 1.25 << 0;
    // Even 1.999 gives 0, so the check does not round a ratio that lies near a whole number.
    QTest::newRow("a hair off two") << 1.999 << 0;
    // A ratio below one is not a whole ratio either, even though it is below the layout's density.
    QTest::newRow("below one") << 0.5 << 0;
}

void TestDevicePixels::wholeRatioOnlyForWholeNumbers()
{
    QFETCH(qreal, ratio);
    QFETCH(int, whole);
    QCOMPARE(DevicePixels::wholeRatio(ratio), whole);
}

void TestDevicePixels::twipsPlacesInDevicePixels_data()
{
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QRect>("device");
    // The expected values match 15 twips to a layout pixel: 975/15 = 65, 3200/15 = 213.3 → 213,
    // 360/15 = 24 and 450/15 = 30.
    QTest::newRow("tens of hours at 1") << QRectF(975, 3200, 360, 450) << 1 << QRect(65, 213, 24, 30);
    QTest::newRow("tens of hours at 2") << QRectF(975, 3200, 360, 450) << 2 << QRect(130, 426, 48, 60);
    // 3130/15 = 208.7 rounds to 209 layout pixels, and 209 × 2 = 418; 375/15 = 25 becomes 50.
    QTest::newRow("units of seconds at 2") << QRectF(3130, 3200, 375, 450) << 2 << QRect(418, 426, 50, 60);
    // The separator's place rounds up to whole layout pixels first, then doubles: no half pixel.
    QTest::newRow("separator at 2") << QRectF(2635, 3350, 75, 150) << 2 << QRect(352, 446, 10, 20);
    // Negative places scale the same way: -1080/15 = -72 becomes -144, and 1145/15 = 76.3 → 76
    // becomes 152.
    QTest::newRow("panel at rest at 2") << QRectF(1360, -1080, 1815, 1145) << 2 << QRect(182, -144, 242, 152);
    // At ratio 3 the same layout rectangle triples: 209 × 3 = 627 and 213 × 3 = 639.
    QTest::newRow("units of seconds at 3") << QRectF(3130, 3200, 375, 450) << 3 << QRect(627, 639, 75, 90);
}

void TestDevicePixels::twipsPlacesInDevicePixels()
{
    QFETCH(QRectF, twips);
    QFETCH(int, ratio);
    QFETCH(QRect, device);
    // The rectangle goes to whole layout pixels first, so each device value is a multiple of the
    // ratio.
    const QRect logical = Twips::toPixels(twips.x(), twips.y(), twips.width(), twips.height());
    QCOMPARE(DevicePixels::fromLogical(logical, ratio), device);
}

void TestDevicePixels::denserScreensDrawFromDoubleArtwork_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("layout's density") << 1.0 << 1;
    // Every ratio above the layout's density, even 3, draws from the double artwork.
    QTest::newRow("120 dpi") << 1.25 << 2;
    QTest::newRow("twice") << 2.0 << 2;
    QTest::newRow("three times") << 3.0 << 2;
}

void TestDevicePixels::denserScreensDrawFromDoubleArtwork()
{
    QFETCH(qreal, ratio);
    QFETCH(int, scale);
    QCOMPARE(DevicePixels::artworkScale(ratio), scale);
}

QTEST_GUILESS_MAIN(TestDevicePixels)
#include "tst_devicepixels.moc"

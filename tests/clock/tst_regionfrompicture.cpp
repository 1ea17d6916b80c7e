// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/RegionFromPicture.h"

#include <QTest>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// Builds a mask from rows of characters: '.' pure white, '#' black, 'n' near-white (254, 255, 255).
QImage maskFrom(const QStringList& rows)
{
    // The width comes from the first row, so every row is expected to be that long.
    QImage image(rows.first().size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            // '#' and any other character become black, so they are inside the region.
            image.setPixel(x, y, c == '.' ? kWhite : c == 'n' ? qRgb(254, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

} // namespace

class TestRegionFromPicture : public QObject
{
    Q_OBJECT
private slots:
    void coversExactlyTheNonWhitePixels_data();
    void coversExactlyTheNonWhitePixels();
    void fullMaskGivesWholeRectangle();
};

void TestRegionFromPicture::coversExactlyTheNonWhitePixels_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::newRow("all white is empty") << QStringList{"....", "...."} << QList<QRect>{};
    // Only the exact colour given is left out: a pixel one step off white is covered.
    QTest::newRow("near-white is inside") << QStringList{".n.."} << QList<QRect>{QRect(1, 0, 1, 1)};
    QTest::newRow("run to the last column") << QStringList{"..##"} << QList<QRect>{QRect(2, 0, 2, 1)};
    QTest::newRow("three runs in a row")
        << QStringList{"#.##..#"} << QList<QRect>{QRect(0, 0, 1, 1), QRect(2, 0, 2, 1), QRect(6, 0, 1, 1)};
    QTest::newRow("empty row adds nothing")
        << QStringList{".##.", "....", "#..."} << QList<QRect>{QRect(1, 0, 2, 1), QRect(0, 2, 1, 1)};
}

void TestRegionFromPicture::coversExactlyTheNonWhitePixels()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<QRect>, rects);
    const QImage mask = maskFrom(rows);
    const QRegion region = RegionFromPicture(mask, kWhite);

    QRegion expected;
    for (const QRect& rect : rects)
        expected += rect;
    // An empty symmetric difference means the region equals the expected union, however QRegion
    // splits it into rectangles.
    QVERIFY(region.xored(expected).isEmpty());
    // Each pixel is then checked on its own: it is covered exactly when its colour is not pure
    // white.
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            QCOMPARE(region.contains(QPoint(x, y)), mask.pixel(x, y) != kWhite);
    }
}

void TestRegionFromPicture::fullMaskGivesWholeRectangle()
{
    // The size of the clock window's layout, in a 24-bit format unlike the 32-bit masks the other
    // cases use.
    QImage black(300, 261, QImage::Format_RGB888);
    black.fill(Qt::black);
    const QRegion region = RegionFromPicture(black, kWhite);
    QCOMPARE(region.boundingRect(), QRect(0, 0, 300, 261));
    // Equal rows merge into one rectangle.
    QCOMPARE(region.rectCount(), 1);
}

QTEST_GUILESS_MAIN(TestRegionFromPicture)
#include "tst_regionfrompicture.moc"

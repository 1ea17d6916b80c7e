// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/OutlinedFace.h"

#include <QTest>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(64, 64, 64);

// A mask from rows of characters: '.' pure white, '#' black, 'g' grey 64, 'n' near-white (254, 255, 255).
QImage maskFrom(const QStringList& rows)
{
    QImage image(rows.first().size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            image.setPixel(x, y,
                           c == '.'   ? kWhite
                           : c == 'g' ? kGrey
                           : c == 'n' ? qRgb(254, 255, 255)
                                      : qRgb(0, 0, 0));
        }
    }
    return image;
}

// A face whose every pixel has a colour of its own, so that a pixel taken from the wrong place shows.
QImage faceOf(QSize size)
{
    QImage face(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            face.setPixel(x, y, qRgb(10 + 20 * x, 200 - 15 * y, 77));
    }
    return face;
}

} // namespace

class TestOutlinedFace : public QObject
{
    Q_OBJECT
private slots:
    void alphaFollowsTheOutline_data();
    void alphaFollowsTheOutline();
    void finerFaceKeepsTheOutline();
    void maskSavedWithAlphaCutsOnColour();
};

void TestOutlinedFace::alphaFollowsTheOutline_data()
{
    QTest::addColumn<QStringList>("rows");
    // The alpha expected at each pixel, row by row.
    QTest::addColumn<QList<int>>("alphas");
    QTest::newRow("white is transparent, black opaque")
        << QStringList{".##.", "...."} << QList<int>{0, 255, 255, 0, 0, 0, 0, 0};
    QTest::newRow("grey on the edge is partly covered")
        << QStringList{"g#", "##"} << QList<int>{255 - qGray(kGrey), 255, 255, 255};
    QTest::newRow("grey next to a hole")
        << QStringList{"#.#", "#g#", "###"}
        << QList<int>{255, 0, 255, 255, 255 - qGray(kGrey), 255, 255, 255, 255};
    QTest::newRow("grey deep inside is opaque")
        << QStringList{"###", "#g#", "###"} << QList<int>{255, 255, 255, 255, 255, 255, 255, 255, 255};
    QTest::newRow("near-white on the edge keeps a trace") << QStringList{".n#"} << QList<int>{0, 1, 255};
    QTest::newRow("all white is all transparent") << QStringList{"..", ".."} << QList<int>{0, 0, 0, 0};
}

void TestOutlinedFace::alphaFollowsTheOutline()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, alphas);
    const QImage mask = maskFrom(rows);
    const QImage face = faceOf(mask.size());
    const QImage outlined = OutlinedFace(face, mask, kWhite);

    QCOMPARE(outlined.size(), face.size());
    QVERIFY(outlined.hasAlphaChannel());
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb pixel = outlined.pixel(x, y);
            QCOMPARE(qAlpha(pixel), alphas[y * mask.width() + x]);
            // Not premultiplied: the face's colour stays as it is wherever it shows at all.
            if (qAlpha(pixel) > 0)
                QCOMPARE(pixel & 0xffffffu, face.pixel(x, y) & 0xffffffu);
        }
    }
}

void TestOutlinedFace::finerFaceKeepsTheOutline()
{
    // A face drawn at twice the scale: each mask pixel governs a 2 x 2 block.
    const QImage mask = maskFrom({".#", "##"});
    const QImage face = faceOf(QSize(4, 4));
    const QImage outlined = OutlinedFace(face, mask, kWhite);
    QCOMPARE(outlined.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            QCOMPARE(qAlpha(outlined.pixel(x, y)), x < 2 && y < 2 ? 0 : 255);
    }
}

void TestOutlinedFace::maskSavedWithAlphaCutsOnColour()
{
    // A mask whose white pixels happen to be stored transparent is read by colour, as the shape scan does.
    QImage mask = maskFrom({".#"}).convertToFormat(QImage::Format_ARGB32);
    mask.setPixel(0, 0, qRgba(255, 255, 255, 0));
    mask.setPixel(1, 0, qRgba(0, 0, 0, 255));
    const QImage outlined = OutlinedFace(faceOf(QSize(2, 1)), mask, kWhite);
    QCOMPARE(qAlpha(outlined.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(outlined.pixel(1, 0)), 255);
}

QTEST_GUILESS_MAIN(TestOutlinedFace)
#include "tst_outlinedface.moc"

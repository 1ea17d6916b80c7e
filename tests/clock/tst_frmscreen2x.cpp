// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window on a screen of twice the layout's density.
#include "ClockFixture.h"
#include "clock/Artwork.h"
#include "clock/PictureBox.h"
#include "clock/RegionFromPicture.h"
#include "clock/frmScreen.h"
#include "platform/x11/PictureCopier.h"

#include <QApplication>
#include <QTest>

namespace {

const QDateTime kStart(QDate(2026, 12, 14), QTime(9, 5, 3));
// The density of the screen these tests run on.
constexpr int kDense = 2;

constexpr std::array<const char*, 6> kBoxes = {"Picture1", "Picture3", "Picture4",
                                               "Picture5", "Picture6", "Picture7"};

// Well above what the edges make (under 1) and well below a misplaced part (the bells drawn at half
// size and out of place made 13).
constexpr double kMostEdgeDifference = 3;

// The mean difference of the colour channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

QImage resource(const QString& name)
{
    return QImage(QStringLiteral(":/") + name).convertToFormat(QImage::Format_RGB32);
}

// What the window shows, in its device pixels.
QImage shown(frmScreen& screen)
{
    const QPixmap grabbed = screen.grab();
    return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestFrmScreen2x : public QObject
{
    Q_OBJECT
private slots:
    void screenIsTwiceTheLayoutsDensity();
    void sizeOutlineAndPlacesStayTheLayouts();
    void digitsAndSeparatorsAreDrawnFromDoubleArtwork();
    void faceIsDrawnFromDoubleArtwork();
    void doubleArtworkIsDrawnAfreshNotEnlarged();
    void serverCopiesOnlyPicturesOfTheWindowsDensity();
    void doubleArtworkShowsWhatTheSingleShows_data();
    void doubleArtworkShowsWhatTheSingleShows();
};

void TestFrmScreen2x::screenIsTwiceTheLayoutsDensity()
{
    ClockFixture f{kStart};
    QCOMPARE(f.screen.devicePixelRatioF(), 2.0);
}

void TestFrmScreen2x::sizeOutlineAndPlacesStayTheLayouts()
{
    ClockFixture f{kStart};
    QVERIFY(f.screen.Form_Load(f.instance));
    QCOMPARE(f.screen.size(), QSize(300, 261));
    QCOMPARE(f.screen.mask(), RegionFromPicture(resource(QStringLiteral("mask.png")), qRgb(255, 255, 255)));
    auto* units = f.screen.findChild<PictureBox*>(QStringLiteral("Picture7"));
    QVERIFY(units);
    QCOMPARE(units->geometry(), QRect(209, 213, 25, 30));
    QCOMPARE(units->placeInDevicePixels(), QRect(418, 426, 50, 60));
}

void TestFrmScreen2x::digitsAndSeparatorsAreDrawnFromDoubleArtwork()
{
    ClockFixture f{kStart};
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    f.screen.Timer1_Timer();
    const QImage window = shown(f.screen);
    QCOMPARE(window.size(), QSize(600, 522));

    const std::array<int, 6> digits = {0, 9, 0, 5, 0, 3};
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto* box = f.screen.findChild<PictureBox*>(QLatin1String(kBoxes[i]));
        QVERIFY(box);
        const QRect place = box->placeInDevicePixels();
        const QImage art = resource(QStringLiteral("digit%1@2x.png").arg(digits[i]));
        // The box of the tens of hours is a pixel narrower than the picture and cuts off its right edge.
        const QImage expected = art.copy(0, 0, std::min(art.width(), place.width()), art.height());
        QCOMPARE(window.copy(QRect(place.topLeft(), expected.size())), expected);
    }
    const QImage separator = resource(QStringLiteral("separator@2x.png"));
    QCOMPARE(separator.size(), QSize(10, 20));
    for (const char* name : {"Picture8", "Picture9"}) {
        const auto* box = f.screen.findChild<PictureBox*>(QLatin1String(name));
        QVERIFY(box);
        QCOMPARE(window.copy(QRect(box->placeInDevicePixels().topLeft(), separator.size())), separator);
    }
}

void TestFrmScreen2x::faceIsDrawnFromDoubleArtwork()
{
    ClockFixture f{kStart};
    QVERIFY(f.screen.Form_Load(f.instance));
    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    const QImage window = shown(f.screen);
    const QImage face = resource(QStringLiteral("face@2x.png"));
    QCOMPARE(face.size(), QSize(600, 522));
    // Above the digit row and below the panel at rest, whose lowest four rows reach into the window
    // (outside the outline): the bells, the plate and its button.
    const QRect above(0, 2 * 4, 600, 2 * 201);
    QCOMPARE(window.copy(above), face.copy(above));
}

void TestFrmScreen2x::doubleArtworkIsDrawnAfreshNotEnlarged()
{
    // Else the comparisons above could not tell the double pictures from the single ones drawn larger.
    for (const QString& name :
         {QStringLiteral("face"), QStringLiteral("digit8"), QStringLiteral("separator")}) {
        const QImage single = resource(name + QStringLiteral(".png"));
        const QImage dense = resource(name + QStringLiteral("@2x.png"));
        QCOMPARE(dense.size(), single.size() * 2);
        QVERIFY2(dense != single.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation),
                 qPrintable(name));
        QVERIFY2(dense != single.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 qPrintable(name));
    }
}

void TestFrmScreen2x::serverCopiesOnlyPicturesOfTheWindowsDensity()
{
    // A copy inside the display server cannot scale: the single pictures would land at half size.
    ClockFixture f{kStart};
    QVERIFY(f.screen.Form_Load(f.instance));
    QList<QPixmap> dense;
    QList<QPixmap> single;
    for (int digit = 0; digit < 10; ++digit) {
        dense.append(QPixmap::fromImage(Artwork::picture(QStringLiteral("digit%1").arg(digit), kDense)));
        single.append(QPixmap(QStringLiteral(":/digit%1.png").arg(digit)));
    }
    QVERIFY(PictureCopier::fitsWindow(&f.screen, dense));
    QVERIFY(!PictureCopier::fitsWindow(&f.screen, single));
    dense.last() = single.last();
    QVERIFY(!PictureCopier::fitsWindow(&f.screen, dense));
}

void TestFrmScreen2x::doubleArtworkShowsWhatTheSingleShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("face") << QStringLiteral("face");
    for (int digit = 0; digit < 10; ++digit)
        QTest::newRow(qPrintable(QStringLiteral("digit %1").arg(digit)))
            << QStringLiteral("digit%1").arg(digit);
    QTest::newRow("separator") << QStringLiteral("separator");
}

void TestFrmScreen2x::doubleArtworkShowsWhatTheSingleShows()
{
    // Drawn down to the layout's size, each double picture is its single one but for the edges that
    // fall differently: a part drawn at the wrong place or size would be far off.
    QFETCH(QString, name);
    const QImage single = resource(name + QStringLiteral(".png"));
    const QImage dense = resource(name + QStringLiteral("@2x.png"));
    const QImage drawnDown = dense.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(drawnDown, single);
    QVERIFY2(difference < kMostEdgeDifference, qPrintable(QString::number(difference)));
}

int main(int argc, char** argv)
{
    // Read once, when the application starts: every window of this test is on a screen of twice the
    // layout's density.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestFrmScreen2x test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmscreen2x.moc"

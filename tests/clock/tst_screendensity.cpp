// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window taken from a screen of the layout's density to one of twice it, and back.
#include "ClockFixture.h"
#include "clock/PictureBox.h"
#include "clock/frmScreen.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fake clock's fixed start. After one tick from it, the test below expects Picture7 to show
// the picture in digit3.png.
const QDateTime kStart(QDate(2026, 12, 14), QTime(9, 5, 3));

// Two screens side by side: 96 dots to the inch on the left, 192 on the right.
const char* const kScreens = R"({"screens": [
    {"name": "single", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96},
    {"name": "dense", "x": 1024, "y": 0, "width": 1024, "height": 768, "logicalDpi": 192, "logicalBaseDpi": 96}
]})";

// Returns the first screen whose name matches, or nullptr when none does. The names are the ones
// the offscreen platform reads from kScreens.
QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// Loads from the resource root and converts to RGB32, so both sides of every comparison below are
// in the same format.
QImage resource(const QString& name)
{
    return QImage(QStringLiteral(":/") + name).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestScreenDensity : public QObject
{
    Q_OBJECT
private slots:
    void screensAreOfTwoDensities();
    void picturesFollowTheWindowsScreen();
    void translucentFaceKeepsItsOutlineOnEveryScreen();
};

// The offscreen platform takes each screen's ratio as logicalDpi over logicalBaseDpi: 96/96 gives
// 1.0 and 192/96 gives 2.0.
void TestScreenDensity::screensAreOfTwoDensities()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(screenNamed("single"));
    QVERIFY(screenNamed("dense"));
    QCOMPARE(screenNamed("single")->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed("dense")->devicePixelRatio(), 2.0);
}

void TestScreenDensity::picturesFollowTheWindowsScreen()
{
    ClockFixture f{kStart};
    frmScreen& screen = f.screen;
    // Form_Load, given the fixture's single-instance lock, must succeed before the window is
    // shown.
    QVERIFY(screen.Form_Load(f.instance));
    screen.move(100, 100);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // One tick, so that the digit boxes are drawn from the fake time.
    screen.Timer1_Timer();
    auto* units = screen.findChild<PictureBox*>(QStringLiteral("Picture7"));
    QVERIFY(units);
    QCOMPARE(units->picture().devicePixelRatio(), 1.0);
    QCOMPARE(units->picture().toImage().convertToFormat(QImage::Format_RGB32), resource("digit3.png"));

    QVERIFY(screenNamed("dense"));
    // The dense screen starts at x 1024, so the window goes to (1124, 100), well inside it.
    const QPoint onDense = screenNamed("dense")->geometry().topLeft() + QPoint(100, 100);
    screen.move(onDense);
    // The screen change arrives through events after the move, so this check polls until it does.
    QTRY_COMPARE(screen.devicePixelRatioF(), 2.0);
    // The size stays in logical pixels. At ratio 2, 300 x 261 is 600 x 522 device pixels.
    QCOMPARE(screen.size(), QSize(300, 261));
    QCOMPARE(units->picture().devicePixelRatio(), 2.0);
    QCOMPARE(units->picture().toImage().convertToFormat(QImage::Format_RGB32), resource("digit3@2x.png"));
    // The grab is in device pixels. The 50 x 56 box at Picture7's device-pixel place must match
    // the @2x digit exactly.
    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(QRect(units->placeInDevicePixels().topLeft(), QSize(50, 56))),
             resource("digit3@2x.png"));
    const QImage face = resource("face@2x.png");
    // A band from logical y 4 that is 201 high, across the whole 300-wide window, doubled: y 8,
    // 600 wide, 402 high.
    const QRect plate(0, 2 * 4, 600, 2 * 201);
    QCOMPARE(shown.copy(plate), face.copy(plate));

    // Back on the first screen, the ratio returns to 1 and the 1x digit comes back.
    screen.move(100, 100);
    QTRY_COMPARE(screen.devicePixelRatioF(), 1.0);
    QCOMPARE(units->picture().toImage().convertToFormat(QImage::Format_RGB32), resource("digit3.png"));
}

void TestScreenDensity::translucentFaceKeepsItsOutlineOnEveryScreen()
{
    ClockFixture f{kStart};
    frmScreen& screen = f.screen;
    // As on a compositing desktop, where the window has an alpha channel.
    screen.setAttribute(Qt::WA_TranslucentBackground);
    QVERIFY(screen.Form_Load(f.instance));
    screen.move(100, 100);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The top left corner lies outside the outline, the middle of the face inside it.
    const QPoint corner(0, 0);
    const QPoint middle(150, 130);
    // The window visits the single screen, then the dense one, then the single one again, so the
    // way back is checked as well.
    for (const QPoint place :
         {QPoint(100, 100), screenNamed("dense")->geometry().topLeft() + QPoint(100, 100),
          QPoint(100, 100)}) {
        screen.move(place);
        QTRY_COMPARE(screen.screen(), QGuiApplication::screenAt(place));
        const QImage shown = screen.grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        // The grab's ratio is the screen's, so logical points are scaled to it: on the dense
        // screen the middle (150, 130) is read at (300, 260).
        QCOMPARE(ratio, screen.screen()->devicePixelRatio());
        QCOMPARE(qAlpha(shown.pixel(corner * ratio)), 0);
        QCOMPARE(qAlpha(shown.pixel(middle * ratio)), 255);
    }
}

int main(int argc, char** argv)
{
    // The configuration has to exist before QApplication is built. It lives in the temporary
    // directory until main returns, and a failed write ends the run with 1.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(kScreens) < 0)
        return 1;
    file.close();
    // Read once, when the application starts.
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(config).toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screendensity.moc"

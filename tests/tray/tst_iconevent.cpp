// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/IconEvent.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// decode() gave nothing.
constexpr int kNoEvent = -1;
} // namespace

// Tests three helpers of IconEvent: decode turns a position reported for a mouse message into a
// button code, positionOf builds such a position from a message number, and cutTip shortens a tip.
// decode gives a code only when y is exactly zero. It rounds x half to even, keeps the low 8 bits,
// divides by the twips per pixel and rounds half to even again. So 7755 at 15 twips gives 7755 &
// 255 = 75, and 75 / 15 = 5.
class TestIconEvent : public QObject
{
    Q_OBJECT
private slots:
    void decodesReportedPosition_data();
    void decodesReportedPosition();
    void positionOfMessageDecodesBackToItsButton();
    void tipIsCutTo63Characters_data();
    void tipIsCutTo63Characters();
};

// A negative x is read as two's complement: −15 has low byte 241, and 241 / 15 rounds to 16. An x
// beyond 32 bits, NaN or infinity gives no code.
void TestIconEvent::decodesReportedPosition_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<int>("button");

    QTest::newRow("right button up, 517 x 15") << 7755.0f << 0.0f << 15.0 << 5;
    QTest::newRow("mouse move, 512 x 15") << 7680.0f << 0.0f << 15.0 << 0;
    QTest::newRow("y 1 is a real press") << 7755.0f << 1.0f << 15.0 << kNoEvent;
    QTest::newRow("y -0.5 is a real press") << 7755.0f << -0.5f << 15.0 << kNoEvent;
    QTest::newRow("y 0.001 is a real press") << 7680.0f << 0.001f << 15.0 << kNoEvent;
    QTest::newRow("only the low 8 bits count") << 331.0f << 0.0f << 15.0 << 5;
    QTest::newRow("low 8 bits of a negative x") << -15.0f << 0.0f << 15.0 << 16;
    QTest::newRow("x half rounds down to even") << 2.5f << 0.0f << 1.0 << 2;
    QTest::newRow("x half rounds up to even") << 3.5f << 0.0f << 1.0 << 4;
    QTest::newRow("quotient half rounds down to even") << 5.0f << 0.0f << 2.0 << 2;
    QTest::newRow("quotient half rounds up to even") << 7.0f << 0.0f << 2.0 << 4;
    QTest::newRow("largest low byte at 1 twip a pixel") << 255.0f << 0.0f << 1.0 << 255;
    QTest::newRow("x beyond 32 bits") << 3.0e9f << 0.0f << 15.0 << kNoEvent;
    QTest::newRow("x not a number") << std::numeric_limits<float>::quiet_NaN() << 0.0f << 15.0 << kNoEvent;
    QTest::newRow("x infinite") << std::numeric_limits<float>::infinity() << 0.0f << 15.0 << kNoEvent;
}

void TestIconEvent::decodesReportedPosition()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(double, twipsPerPixel);
    QFETCH(int, button);
    const std::optional<qint16> decoded = IconEvent::decode(x, y, twipsPerPixel);
    QCOMPARE(decoded.has_value(), button != kNoEvent);
    if (decoded)
        QCOMPARE(int(*decoded), button);
}

void TestIconEvent::positionOfMessageDecodesBackToItsButton()
{
    // Every mouse message the notification area reports, at 15 twips a pixel and at 12 (120 dots per
    // inch): the low 8 bits suffice while (message − 512) × T stays below 256.
    for (const double twipsPerPixel : {15.0, 12.0}) {
        // Messages 512 to 521 are tested. At 15 twips the highest, 521, leaves 9 × 15 = 135 in the
        // low byte, since 512 × 15 = 7680 is a multiple of 256.
        for (int message = 512; message <= 521; ++message) {
            const float x = IconEvent::positionOf(message, twipsPerPixel);
            // positionOf is simply message × twips per pixel as a float, so decode must undo
            // exactly that product.
            QCOMPARE(x, float(message * twipsPerPixel));
            const std::optional<qint16> decoded = IconEvent::decode(x, 0.0f, twipsPerPixel);
            QVERIFY(decoded);
            QCOMPARE(int(*decoded), message - IconEvent::kMessageBase);
        }
    }
}

// cutTip keeps at most 63 UTF-16 units and never splits a surrogate pair. A pair that would fill
// units 63 and 64 is dropped whole, leaving 62.
void TestIconEvent::tipIsCutTo63Characters_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    const QString sixtyThree = QString(60, QLatin1Char('a')) + QStringLiteral("xyz");
    const QString clef = QStringLiteral("\U0001D11E"); // two UTF-16 units
    QTest::newRow("the clock's tip") << "Click right button!"
                                     << "Click right button!";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("exactly 63") << sixtyThree << sixtyThree;
    QTest::newRow("64 loses the last") << sixtyThree + QStringLiteral("!") << sixtyThree;
    QTest::newRow("100 keeps 63") << QString(100, QLatin1Char('b')) << QString(63, QLatin1Char('b'));
    QTest::newRow("pair across the cut is left out whole")
        << QString(62, QLatin1Char('c')) + clef << QString(62, QLatin1Char('c'));
    QTest::newRow("pair before the cut stays") << QString(61, QLatin1Char('d')) + clef + QStringLiteral("ef")
                                               << QString(61, QLatin1Char('d')) + clef;
}

void TestIconEvent::tipIsCutTo63Characters()
{
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    QCOMPARE(IconEvent::cutTip(tip), shown);
}

QTEST_GUILESS_MAIN(TestIconEvent)
#include "tst_iconevent.moc"

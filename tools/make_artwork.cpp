// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the clock's pictures and synthesises its alert chime, so that every byte in resources/ is our own
// and can be made again: make_artwork <output directory>.
//
// The face and the mask share one outline. The window's shape is cut along the mask's non-white pixels and
// shows the face's pixels unblended, so edge pixels covered less than half by the outline are left pure
// white, and the face is painted on its own rim colour so that the surviving edge pixels read as an outline.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The face canvas in layout units; drawFace multiplies both by its scale (600 by 522 at scale 2),
// while drawMask always uses them unscaled.
constexpr int FaceWidth = 300;
constexpr int FaceHeight = 261;
// Right-hand parts are placed by mirroring about this x, at 2 * CentreX - x; the left bell at x 66
// puts the right one at 302 - 66 = 236.
constexpr qreal CentreX = 151.0; // centre of the digit row, which the whole face is balanced on

// Places the window gives to its own controls; the artwork is laid out around them.
const QRectF DigitBackdrop(43, 213, 217, 30);
// The button is painted inside this rectangle and the trim lines stop 6 units either side of it,
// so moving it moves both.
const QRectF HotSpot(168, 152, 25, 17);

// Both the face canvas's fill and the pen for outlines; edge pixels the mask keeps therefore show
// this colour.
const QColor RimColour(14, 40, 42);
const QColor DigitOn(255, 208, 32);
const QColor DigitOff(38, 30, 6);

// A rectangle whose top corners have one radius and bottom corners another.
QPainterPath roundedBlock(const QRectF& r, qreal top, qreal bottom)
{
    // Runs clockwise from the end of the top-left corner, with top used for both top corners and
    // bottom for both bottom ones. For bodyPath() (16, 46, 270, 208) with radii 64 and 28 it
    // starts at (80, 46), lines to (222, 46), then arcs in the box (158, 46, 128, 128) from 90 to
    // 0 degrees, ending at (286, 110).
    QPainterPath p;
    p.moveTo(r.left() + top, r.top());
    p.lineTo(r.right() - top, r.top());
    p.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    p.lineTo(r.right(), r.bottom() - bottom);
    p.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    p.lineTo(r.left() + bottom, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    p.lineTo(r.left(), r.top() + top);
    p.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    p.closeSubpath();
    return p;
}

// The case, shrunk by inset on every side so that rims and bevels can be laid inside it.
QPainterPath bodyPath(qreal inset = 0)
{
    // Shrinks the rectangle and both radii by the same inset, so inner corners stay concentric
    // with the outer ones. bodyPath(1.6) is (17.6, 47.6, 266.8, 204.8) with radii 62.4 and 26.4.
    return roundedBlock(QRectF(16 + inset, 46 + inset, 270 - 2 * inset, 208 - 2 * inset), 64 - inset,
                        28 - inset);
}

// Left bell (mirrored for the right one): where its rim sits on the case and how far it leans outwards.
constexpr qreal BellX = 66;
constexpr qreal BellY = 52;
// Degrees; the left bell turns by -30 and the right by +30.
constexpr qreal BellTilt = 30;

QTransform bellTransform(bool right)
{
    // Translate before rotate, so the bell is rotated about its own rim centre, which then lands
    // at (66, 52) or (236, 52).
    QTransform t;
    t.translate(right ? 2 * CentreX - BellX : BellX, BellY);
    t.rotate(right ? BellTilt : -BellTilt);
    return t;
}

QPainterPath bellDome()
{
    QPainterPath p;
    // Local coordinates with the rim line at y 0: the dome is 80 wide and 42 high. The rim spans
    // 88 by 8 and the finial reaches up to about y -56.
    p.moveTo(-40, 0);
    p.cubicTo(-40, -30, -22, -42, 0, -42);
    p.cubicTo(22, -42, 40, -30, 40, 0);
    p.closeSubpath();
    return p;
}

QPainterPath bellRim()
{
    QPainterPath p;
    p.addRoundedRect(QRectF(-44, -4, 88, 8), 4, 4);
    return p;
}

QPainterPath bellFinial()
{
    QPainterPath p;
    p.addRect(QRectF(-3, -50, 6, 10));
    p.addEllipse(QPointF(0, -51), 5, 5);
    return p;
}

QPainterPath bellPath(bool right)
{
    // The three pieces are merged into one outline for the mask; paintBell draws the same three
    // shapes separately under the same transform, so the two must be changed together.
    QPainterPath p = bellDome().united(bellRim()).united(bellFinial());
    return bellTransform(right).map(p);
}

QPainterPath hammerPath()
{
    QPainterPath p;
    // Same stem and ball that paintHammer draws; the mask only matches the face while the two
    // agree.
    p.addRoundedRect(QRectF(CentreX - 3, 27, 6, 24), 2, 2);
    p.addEllipse(QPointF(CentreX, 25), 7, 7);
    return p;
}

// A short splayed leg; its top is hidden inside the case.
QPainterPath footPath(bool right)
{
    // Drawn about a local origin that lands at (62, 251) or (240, 251). Before rotation its top at
    // y 243 lies inside the case, whose bottom is 254, and its sole at y 260 stays within the
    // 261-unit height.
    QPainterPath p;
    p.moveTo(-15, -8);
    p.lineTo(15, -8);
    p.lineTo(10, 6);
    p.quadTo(9, 9, 6, 9);
    p.lineTo(-6, 9);
    p.quadTo(-9, 9, -10, 6);
    p.closeSubpath();
    QTransform t;
    t.translate(right ? 2 * CentreX - 62 : 62, 251);
    t.rotate(right ? -10 : 10);
    return t.map(p);
}

QPainterPath silhouette()
{
    // Only drawMask uses this union; the face paints each part on its own.
    QPainterPath p = bodyPath();
    p = p.united(bellPath(false)).united(bellPath(true)).united(hammerPath());
    p = p.united(footPath(false)).united(footPath(true));
    return p;
}

QImage rgbCanvas(int w, int h, const QColor& fill)
{
    // No alpha channel: face, mask, digits and separator are fully opaque.
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(fill);
    return img;
}

QImage alphaCanvas(int w, int h)
{
    // Starts transparent, so the icon and cursor show only what is painted.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void startPainter(QPainter& p)
{
    // The mask relies on antialiasing: its half-coverage threshold needs the grey edge values this
    // produces.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QLinearGradient chrome(QPointF from, QPointF to)
{
    // Alternating dark and light stops give the banded look of polished metal across the given
    // span.
    QLinearGradient g(from, to);
    g.setColorAt(0.00, QColor(96, 108, 118));
    g.setColorAt(0.18, QColor(226, 234, 240));
    g.setColorAt(0.40, QColor(150, 162, 172));
    g.setColorAt(0.55, QColor(248, 251, 253));
    g.setColorAt(0.78, QColor(132, 145, 156));
    g.setColorAt(1.00, QColor(82, 92, 102));
    return g;
}

void paintBell(QPainter& p, bool right)
{
    p.save();
    // Combined with the painter's existing matrix, so drawFace's scale still applies; replacing it
    // would draw the bells at scale 1 on a doubled face.
    p.setTransform(bellTransform(right), true);
    p.setPen(QPen(RimColour, 1.6));
    // The light comes from the upper left for both bells, so the mirrored one keeps an unmirrored sheen.
    const qreal dir = right ? -1 : 1;
    p.setBrush(chrome(QPointF(-40 * dir, 0), QPointF(40 * dir, 0)));
    p.drawPath(bellDome());
    // Sits near the dome's top, at x -14 on the left bell and +14 on the right.
    QRadialGradient sheen(QPointF(-14 * dir, -27), 22);
    sheen.setColorAt(0, QColor(255, 255, 255, 150));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // Drawn again without a pen, so the translucent highlight lies over the chrome and the outline
    // is not doubled.
    p.drawPath(bellDome());
    p.setPen(QPen(RimColour, 1.6));
    QLinearGradient rim(QPointF(0, -4), QPointF(0, 4));
    rim.setColorAt(0, QColor(236, 240, 243));
    rim.setColorAt(0.5, QColor(150, 160, 170));
    rim.setColorAt(1, QColor(90, 100, 110));
    p.setBrush(rim);
    p.drawPath(bellRim());
    // The chrome gradient spans only the finial's own 6-unit width.
    p.setBrush(chrome(QPointF(-5, 0), QPointF(5, 0)));
    p.drawPath(bellFinial());
    p.restore();
}

void paintHammer(QPainter& p)
{
    p.setPen(QPen(RimColour, 1.4));
    p.setBrush(chrome(QPointF(CentreX - 3, 0), QPointF(CentreX + 3, 0)));
    p.drawRoundedRect(QRectF(CentreX - 3, 27, 6, 24), 2, 2);
    QRadialGradient ball(QPointF(CentreX - 2.5, 22), 9);
    ball.setColorAt(0, QColor(255, 255, 255));
    ball.setColorAt(0.45, QColor(176, 186, 195));
    ball.setColorAt(1, QColor(74, 84, 94));
    p.setBrush(ball);
    p.drawEllipse(QPointF(CentreX, 25), 7, 7);
}

void paintFoot(QPainter& p, bool right)
{
    p.setPen(QPen(RimColour, 1.4));
    // The gradient runs down the rotated foot's bounding box, giving dark top and bottom edges
    // with a light band between.
    const QRectF box = footPath(right).boundingRect();
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(60, 66, 72));
    g.setColorAt(0.5, QColor(150, 158, 166));
    g.setColorAt(1, QColor(50, 56, 62));
    p.setBrush(g);
    p.drawPath(footPath(right));
}

void paintBody(QPainter& p)
{
    // The whole case is first filled with the rim colour; the enamel drawn 1.6 units inside it
    // leaves a 1.6-unit dark band as the rim.
    p.setPen(Qt::NoPen);
    p.setBrush(RimColour);
    p.drawPath(bodyPath());

    // Enamel: lit from the upper left, darker towards the base.
    QRadialGradient enamel(QPointF(96, 70), 260);
    enamel.setColorAt(0.0, QColor(104, 196, 186));
    enamel.setColorAt(0.35, QColor(52, 150, 144));
    enamel.setColorAt(0.75, QColor(30, 108, 106));
    enamel.setColorAt(1.0, QColor(22, 82, 82));
    p.setBrush(enamel);
    p.drawPath(bodyPath(1.6));

    // A soft reflection across the shoulders.
    QLinearGradient gloss(QPointF(0, 48), QPointF(0, 110));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    // The rectangle with zero radii is the top 110 units of the canvas, which keeps the gloss on
    // the shoulders.
    p.drawPath(bodyPath(4).intersected(roundedBlock(QRectF(0, 0, FaceWidth, 110), 0, 0)));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.drawPath(bodyPath(3));
}

QPainterPath platePath()
{
    // The cream plate spans y 61 to 191, which holds the grille, the trim and the button over the
    // hot spot.
    return roundedBlock(QRectF(31, 61, 240, 130), 49, 12);
}

// Speaker-like slots, their lengths following an oval.
void paintGrille(QPainter& p)
{
    const qreal top = 76;
    const qreal step = 8.5;
    const int count = 7;
    // With seven slots 8.5 apart from y 76, the middle slot is at 76 + 8.5 * 3 = 101.5.
    const qreal middle = top + step * (count - 1) / 2.0;
    // reach = 8.5 * 7.4 / 2 = 31.45, a little more than the 25.5 from the middle to the outer
    // slots, so d stays under 1 and even the end slots keep some length.
    const qreal reach = step * (count + 0.4) / 2.0;
    for (int i = 0; i < count; ++i) {
        const qreal y = top + i * step;
        const qreal d = (y - middle) / reach;
        // The middle slot (d = 0) has half-length 96 and spans x 55 to 247. The top one has d =
        // -25.5 / 31.45 ≈ -0.81, so half ≈ 96 * 0.585 ≈ 56.
        const qreal half = 96 * std::sqrt(1 - d * d);
        const QRectF slot(CentreX - half, y - 2.2, 2 * half, 4.4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        // A light copy one unit lower is drawn first and the dark slot on top of it, leaving a
        // bright lower lip so the slot reads as cut in.
        p.drawRoundedRect(slot.translated(0, 1), 2.2, 2.2);
        QLinearGradient g(slot.topLeft(), slot.bottomLeft());
        g.setColorAt(0, QColor(40, 44, 46));
        g.setColorAt(1, QColor(92, 96, 96));
        p.setBrush(g);
        p.drawRoundedRect(slot, 2.2, 2.2);
    }
}

void paintTrim(QPainter& p, qreal x0, qreal x1, qreal y)
{
    // A dark line half a unit above y and a light one half a unit below it make an engraved
    // groove.
    p.setPen(QPen(QColor(110, 96, 72), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x0, y - 0.5), QPointF(x1, y - 0.5));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x0, y + 0.5), QPointF(x1, y + 0.5));
}

// The push button over the hot spot that lowers the options panel.
void paintButton(QPainter& p)
{
    // Inset by half a unit so the 1-unit pen stays inside the hot spot; 25 by 17 becomes 24 by 16.
    const QRectF ring = HotSpot.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(ring.translated(0, 1.2), 8, 8);
    p.setPen(QPen(QColor(70, 60, 50), 1.0));
    QLinearGradient bezel(ring.topLeft(), ring.bottomLeft());
    bezel.setColorAt(0, QColor(250, 252, 253));
    bezel.setColorAt(0.5, QColor(160, 170, 178));
    bezel.setColorAt(1, QColor(96, 106, 116));
    p.setBrush(bezel);
    p.drawRoundedRect(ring, 8, 8);

    // The red cap sits 3 units inside the bezel, 18 by 10, and its highlight strip is 18 - 6 = 12
    // units wide.
    const QRectF cap = ring.adjusted(3, 3, -3, -3);
    QLinearGradient red(cap.topLeft(), cap.bottomLeft());
    red.setColorAt(0, QColor(255, 150, 90));
    red.setColorAt(0.5, QColor(232, 84, 40));
    red.setColorAt(1, QColor(160, 40, 20));
    p.setPen(QPen(QColor(110, 30, 16), 0.8));
    p.setBrush(red);
    p.drawRoundedRect(cap, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(QRectF(cap.left() + 3, cap.top() + 1.2, cap.width() - 6, 2.6), 1.3, 1.3);
}

void paintPlate(QPainter& p)
{
    // Shifted copies are drawn first and the plate covers their middle, so only a 1.2-unit light
    // sliver below and a dark one above remain.
    const QPainterPath plate = platePath();
    // Bevel: the plate sits in a shallow recess, so a light lip shows below it and a shadow above.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawPath(plate.translated(0, 1.2));
    p.setBrush(QColor(8, 40, 40, 160));
    p.drawPath(plate.translated(0, -1.2));

    QLinearGradient cream(QPointF(0, 61), QPointF(0, 191));
    cream.setColorAt(0, QColor(250, 244, 226));
    cream.setColorAt(1, QColor(226, 214, 186));
    p.setBrush(cream);
    p.drawPath(plate);

    p.save();
    // Clipping keeps the 3-unit inner shadow stroke on the plate, so it never spills onto the
    // enamel.
    p.setClipPath(plate);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(80, 60, 30, 60), 3));
    p.drawPath(plate.translated(0, 1));
    p.restore();

    paintGrille(p);
    // 152 + 17 / 2 = 160.5. The left trim runs from 44 to 162 and the right one from 193 + 6 = 199
    // to 258.
    const qreal trimY = HotSpot.center().y();
    paintTrim(p, 44, HotSpot.left() - 6, trimY);
    paintTrim(p, HotSpot.right() + 6, 258, trimY);
    paintButton(p);
}

void paintDigitWindow(QPainter& p)
{
    // The bezel spans x 33 to 269 and y 204 to 252, still inside the case bottom at 254.
    const QRectF bezel = DigitBackdrop.adjusted(-10, -9, 9, 9);
    p.setPen(QPen(RimColour, 1.2));
    QLinearGradient g(bezel.topLeft(), bezel.bottomLeft());
    g.setColorAt(0.0, QColor(244, 248, 250));
    g.setColorAt(0.3, QColor(170, 180, 188));
    g.setColorAt(0.6, QColor(110, 120, 130));
    g.setColorAt(1.0, QColor(214, 222, 228));
    p.setBrush(g);
    p.drawRoundedRect(bezel, 10, 10);

    // A 4-unit bevel ring shows between the bezel and the shaded step.
    const QRectF inner = bezel.adjusted(4, 4, -4, -4);
    QLinearGradient step(inner.topLeft(), inner.bottomLeft());
    step.setColorAt(0, QColor(70, 78, 86));
    step.setColorAt(1, QColor(236, 240, 243));
    p.setPen(Qt::NoPen);
    p.setBrush(step);
    p.drawRoundedRect(inner, 7, 7);

    // Pure black, the colour of the backdrop and of the digits' own background.
    p.setBrush(Qt::black);
    // This black area spans x 38.5 to 263.5 and y 209.5 to 246.5, so it fully surrounds the digit
    // backdrop at x 43 to 260, y 213 to 243.
    p.drawRoundedRect(inner.adjusted(1.5, 1.5, -1.5, -1.5), 5.5, 5.5);
}

QImage drawFace(int scale)
{
    // Painting order matters: feet, hammer and bells go first so the case covers their bases, then
    // the plate and digit window go on top.
    QImage img = rgbCanvas(FaceWidth * scale, FaceHeight * scale, RimColour);
    QPainter p(&img);
    startPainter(p);
    // Everything is drawn in layout units, so the same calls give the 1x and 2x pictures.
    p.scale(scale, scale);
    paintFoot(p, false);
    paintFoot(p, true);
    paintHammer(p);
    paintBell(p, false);
    paintBell(p, true);
    paintBody(p);
    paintPlate(p);
    paintDigitWindow(p);
    return img;
}

QImage drawMask()
{
    // A grey coverage map of the outline: 0 outside, 255 inside, antialiased values along the
    // edge.
    QImage cover(FaceWidth, FaceHeight, QImage::Format_Grayscale8);
    cover.fill(0);
    {
        QPainter p(&cover);
        startPainter(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(silhouette());
    }
    QImage mask = rgbCanvas(FaceWidth, FaceHeight, Qt::white);
    for (int y = 0; y < FaceHeight; ++y) {
        const uchar* c = cover.constScanLine(y);
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < FaceWidth; ++x) {
            // Pixels less than half covered stay pure white and so fall outside the window's
            // shape.
            if (c[x] < 128)
                continue;
            // The value is inverted coverage: full coverage gives black (0), and an edge pixel of
            // coverage 200 becomes 55.
            const uchar v = static_cast<uchar>(255 - c[x]);
            m[3 * x] = m[3 * x + 1] = m[3 * x + 2] = v;
        }
    }
    return mask;
}

// Seven segments a..g on a slanted grid, as in a vacuum-fluorescent display.
QImage drawDigit(int digit, int scale)
{
    // Bit s of an entry lights segment s in the order of segments below; digit indexes this table,
    // so it must be 0 to 9.
    static constexpr std::array<unsigned, 10> lit = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                     0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The cell is 25 by 28 units. Segments run between x 5.5 and 18.5 and y 3 and 25, each 3.2
    // thick, and every end is pulled back 0.55 so meeting segments keep a gap.
    const qreal left = 5.5, right = 18.5, top = 3.0, bottom = 25.0, t = 3.2, gap = 0.55;
    const qreal mid = (top + bottom) / 2;
    const qreal slant = 0.10;
    // A flat hexagon with pointed ends: its long sides lie 1.6 above and below y.
    auto horizontal = [&](qreal y) {
        QPolygonF s;
        const qreal h = t / 2;
        s << QPointF(left + gap, y) << QPointF(left + gap + h, y - h) << QPointF(right - gap - h, y - h)
          << QPointF(right - gap, y) << QPointF(right - gap - h, y + h) << QPointF(left + gap + h, y + h);
        return s;
    };
    auto vertical = [&](qreal x, qreal y0, qreal y1) {
        QPolygonF s;
        const qreal h = t / 2;
        s << QPointF(x, y0 + gap) << QPointF(x + h, y0 + gap + h) << QPointF(x + h, y1 - gap - h)
          << QPointF(x, y1 - gap) << QPointF(x - h, y1 - gap - h) << QPointF(x - h, y0 + gap + h);
        return s;
    };
    // The order is top, upper right, lower right, bottom, lower left, upper left, middle; lit's
    // bits follow it.
    const std::array<QPolygonF, 7> segments = {
        horizontal(top),    vertical(right, top, mid),   vertical(right, mid, bottom),
        horizontal(bottom), vertical(left, mid, bottom), vertical(left, top, mid),
        horizontal(mid),
    };
    QTransform shear;
    shear.translate(mid * slant, 0);
    // Points are sheared first and then translated, so x becomes x - 0.1 y + 1.4. The middle row
    // at y 14 stays put, the top at y 3 moves 1.1 right and the bottom at y 25 moves 1.1 left,
    // slanting the digit.
    shear.shear(-slant, 0);

    QImage img = rgbCanvas(25 * scale, 28 * scale, Qt::black);
    QPainter p(&img);
    startPainter(p);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        // Unlit segments are still drawn in the dim colour, so they show faintly on the black.
        p.setBrush((lit[digit] >> s) & 1 ? DigitOn : DigitOff);
        p.drawPolygon(shear.map(segments[s]));
    }
    return img;
}

QImage drawSeparator(int scale)
{
    QImage img = rgbCanvas(5 * scale, 10 * scale, Qt::black);
    QPainter p(&img);
    startPainter(p);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(DigitOn);
    p.drawRoundedRect(QRectF(1.4, 0.9, 3.0, 3.0), 1.0, 1.0);
    // The lower dot sits 0.8 further left than the upper one, following the digits' slant.
    p.drawRoundedRect(QRectF(0.6, 6.1, 3.0, 3.0), 1.0, 1.0);
    return img;
}

// The icon is designed on a 32-unit square; every size is painted from the same shapes.
constexpr int IconDesign = 32;
constexpr std::array<int, 8> IconThemeSizes = {16, 22, 24, 32, 48, 64, 128, 256};
const QColor IconOutline(10, 34, 36);
const QColor IconFeet(80, 88, 96);
const QColor IconPlate(246, 238, 216);
const QColor IconButton(216, 80, 40);
const QColor IconBezel(200, 208, 214);
const QRectF IconBody(1.5, 8.5, 29, 20);
constexpr qreal IconBodyTop = 8, IconBodyBottom = 4;
const QRectF IconPlateRect(5, 11.5, 22, 7);
constexpr qreal IconPlateTop = 3.5, IconPlateBottom = 1.5;
const QPointF IconButtonCentre(20.5, 15);
constexpr qreal IconButtonRadius = 1.8;
const QRectF IconDigitWindow(4.5, 20.5, 23, 6);
constexpr qreal IconCorner = 1.5;
constexpr std::array<qreal, 4> IconDigitX = {7.0, 11.0, 17.0, 21.0};
constexpr std::array<QPointF, 2> IconColon = {QPointF(15, 22), QPointF(15, 24)};
const std::array<QRectF, 2> IconFeetRects = {QRectF(5.5, 26.5, 5, 4.5), QRectF(21.5, 26.5, 5, 4.5)};
constexpr qreal IconBellX[2] = {7.5, 24.5};
constexpr qreal IconBellY = 9.5;
constexpr qreal IconBellTilt = 30;

QPainterPath iconBellDome()
{
    QPainterPath dome;
    dome.moveTo(-6.5, 1.5);
    dome.cubicTo(-6.5, -4.5, -3.5, -6.5, 0, -6.5);
    dome.cubicTo(3.5, -6.5, 6.5, -4.5, 6.5, 1.5);
    dome.closeSubpath();
    return dome;
}

QLinearGradient iconBellShine()
{
    QLinearGradient g(QPointF(-6, 0), QPointF(6, 0));
    g.setColorAt(0, QColor(196, 206, 214));
    g.setColorAt(0.35, QColor(255, 255, 255));
    g.setColorAt(1, QColor(124, 136, 146));
    return g;
}

QLinearGradient iconEnamel()
{
    QLinearGradient g(QPointF(0, 8), QPointF(0, 29));
    g.setColorAt(0, QColor(96, 190, 180));
    g.setColorAt(1, QColor(26, 100, 98));
    return g;
}

// The same clock in miniature, with fewer and bolder details so that it still reads at 16 pixels.
QImage drawIcon(int size)
{
    QImage img = alphaCanvas(size, size);
    QPainter p(&img);
    startPainter(p);
    // Sizes map the 32-unit design onto the image, e.g. 0.5 at 16 pixels and 8 at 256.
    const qreal scale = static_cast<qreal>(size) / IconDesign;
    p.scale(scale, scale);
    // One design unit: half a pixel at size 16 and eight pixels at 256.
    p.setPen(QPen(IconOutline, 1.0));

    // Bells and feet go first so the body, drawn next, covers their bases; IconBellX is indexed by
    // the bool.
    for (const bool right : {false, true}) {
        p.save();
        p.translate(IconBellX[right], IconBellY);
        p.rotate(right ? IconBellTilt : -IconBellTilt);
        p.setBrush(iconBellShine());
        p.drawPath(iconBellDome());
        p.restore();
    }
    QPainterPath feet;
    for (const QRectF& foot : IconFeetRects)
        feet.addRoundedRect(foot, IconCorner, IconCorner);
    p.setBrush(IconFeet);
    p.drawPath(feet);

    p.setBrush(iconEnamel());
    p.drawPath(roundedBlock(IconBody, IconBodyTop, IconBodyBottom));

    // The plate, button and lit digits have no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(IconPlate);
    p.drawPath(roundedBlock(IconPlateRect, IconPlateTop, IconPlateBottom));
    p.setBrush(IconButton);
    p.drawEllipse(IconButtonCentre, IconButtonRadius, IconButtonRadius);

    p.setPen(QPen(IconBezel, 1.0));
    p.setBrush(Qt::black);
    p.drawRoundedRect(IconDigitWindow, IconCorner, IconCorner);
    p.setPen(Qt::NoPen);
    p.setBrush(DigitOn);
    // Each digit is just a 3 by 3 lit square at y 22 to 25, inside the window's 20.5 to 26.5.
    for (const qreal x : IconDigitX)
        p.drawRect(QRectF(x, 22, 3, 3));
    for (const QPointF& dot : IconColon)
        p.drawRect(QRectF(dot, QSizeF(1, 1)));
    return img;
}

// The icon as SVG, drawn from the same shapes as drawIcon, for the desktop's scalable icon.
QString svgNumber(qreal v)
{
    // Six significant digits with no padding, so 1.5 writes as "1.5" and 8 as "8".
    return QString::number(v, 'g', 6);
}

QString svgColour(const QColor& c)
{
    // Writes "#rrggbb" and drops alpha; every colour the icon uses is opaque.
    return c.name(QColor::HexRgb);
}

QString svgRoundedBlock(const QRectF& r, qreal top, qreal bottom)
{
    // The path follows roundedBlock's route: each corner is a quarter arc with large-arc 0 and
    // sweep 1, which turns clockwise on SVG's downward y axis. For IconBody with top radius 8 it
    // begins "M9.5,8.5L22.5,8.5A8 8 0 0 1 30.5,16.5".
    auto pt = [](qreal x, qreal y) {
        return svgNumber(x) + u',' + svgNumber(y);
    };
    auto arc = [&](qreal radius, qreal x, qreal y) {
        return QStringLiteral("A%1 %1 0 0 1 %2").arg(svgNumber(radius), pt(x, y));
    };
    return QStringLiteral("M%1L%2%3L%4%5L%6%7L%8%9Z")
        .arg(pt(r.left() + top, r.top()), pt(r.right() - top, r.top()), arc(top, r.right(), r.top() + top),
             pt(r.right(), r.bottom() - bottom), arc(bottom, r.right() - bottom, r.bottom()),
             pt(r.left() + bottom, r.bottom()), arc(bottom, r.left(), r.bottom() - bottom),
             pt(r.left(), r.top() + top), arc(top, r.left() + top, r.top()));
}

QString svgGradient(const QString& id, const QLinearGradient& g)
{
    QString stops;
    for (const auto& [at, colour] : g.stops())
        stops +=
            QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\"/>").arg(svgNumber(at), svgColour(colour));
    // userSpaceOnUse places the gradient in the 32-unit design space, matching the logical
    // coordinates QPainter uses for the same gradient in drawIcon.
    return QStringLiteral("<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
                          "x2=\"%4\" y2=\"%5\">%6</linearGradient>\n")
        .arg(id, svgNumber(g.start().x()), svgNumber(g.start().y()), svgNumber(g.finalStop().x()),
             svgNumber(g.finalStop().y()), stops);
}

QString svgRect(const QRectF& r, qreal corner, const QString& paint)
{
    // Only rx is given; SVG uses it for ry as well, giving circular corners as drawRoundedRect
    // does.
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
        .arg(svgNumber(r.x()), svgNumber(r.y()), svgNumber(r.width()), svgNumber(r.height()),
             svgNumber(corner), paint);
}

QByteArray iconSvg()
{
    const QString outline = QStringLiteral("stroke=\"%1\" stroke-width=\"1\"").arg(svgColour(IconOutline));
    // The same curve as iconBellDome written by hand, so the two must be edited together.
    const QString bellDome =
        QStringLiteral("M-6.5,1.5C-6.5,-4.5 -3.5,-6.5 0,-6.5C3.5,-6.5 6.5,-4.5 6.5,1.5Z");
    // %1 appears three times and each is replaced with 32.
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\">\n<title>Quorvinet</title>\n<defs>\n")
                      .arg(svgNumber(IconDesign));
    svg += svgGradient(QStringLiteral("bell"), iconBellShine());
    svg += svgGradient(QStringLiteral("enamel"), iconEnamel());
    svg += QStringLiteral("</defs>\n");
    // translate then rotate, as in drawIcon; SVG applies the rightmost transform first, so the
    // dome is turned about its own origin.
    for (const bool right : {false, true})
        svg += QStringLiteral(
                   "<path transform=\"translate(%1 %2) rotate(%3)\" d=\"%4\" fill=\"url(#bell)\" %5/>\n")
                   .arg(svgNumber(IconBellX[right]), svgNumber(IconBellY),
                        svgNumber(right ? IconBellTilt : -IconBellTilt), bellDome, outline);
    for (const QRectF& foot : IconFeetRects)
        svg += svgRect(foot, IconCorner, QStringLiteral("fill=\"%1\" %2").arg(svgColour(IconFeet), outline));
    // Elements come in drawIcon's order, because later SVG elements paint over earlier ones.
    svg += QStringLiteral("<path d=\"%1\" fill=\"url(#enamel)\" %2/>\n")
               .arg(svgRoundedBlock(IconBody, IconBodyTop, IconBodyBottom), outline);
    svg += QStringLiteral("<path d=\"%1\" fill=\"%2\"/>\n")
               .arg(svgRoundedBlock(IconPlateRect, IconPlateTop, IconPlateBottom), svgColour(IconPlate));
    svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
               .arg(svgNumber(IconButtonCentre.x()), svgNumber(IconButtonCentre.y()),
                    svgNumber(IconButtonRadius), svgColour(IconButton));
    svg += svgRect(
        IconDigitWindow, IconCorner,
        QStringLiteral("fill=\"#000000\" stroke=\"%1\" stroke-width=\"1\"").arg(svgColour(IconBezel)));
    const QString lit = QStringLiteral("fill=\"%1\"").arg(svgColour(DigitOn));
    for (const qreal x : IconDigitX)
        svg += svgRect(QRectF(x, 22, 3, 3), 0, lit);
    for (const QPointF& dot : IconColon)
        svg += svgRect(QRectF(dot, QSizeF(1, 1)), 0, lit);
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// A crisp arrow whose tip is the pixel (1, 3), the cursor's hot spot, with a soft shadow down and to the
// right; at twice the scale every pixel is four and the hot spot (2, 6).
QImage drawCursor(int scale)
{
    // '#' is a black pixel, '.' a white one and a space transparent; rows differ in length and
    // each loop ends at the string's terminating zero.
    static constexpr std::array<const char*, 19> rows = {
        "#",         "##",         "#.#",        "#..#",        "#...#",        "#....#",   "#.....#",
        "#......#",  "#.......#",  "#........#", "#.........#", "#......#####", "#...#..#", "#..# #..#",
        "#.#  #..#", "##    #..#", "#     #..#", "       #..#", "        ##",
    };
    constexpr int tipX = 1, tipY = 3;
    // Canvas and cell positions are in 32 units; scale 2 makes every cell a 2 by 2 block.
    QImage img = alphaCanvas(32 * scale, 32 * scale);
    QPainter p(&img);
    startPainter(p);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 56));
    QPainterPath shape;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; rows[y][x] != 0; ++x)
            if (rows[y][x] != ' ')
                shape.addRect(QRectF(tipX + x, tipY + y, 1, 1));
    // The unit squares are merged into one outline and shifted 1.5 units right and down; the half
    // unit puts its edges between pixels, where antialiasing softens them.
    p.drawPath(shape.simplified().translated(1.5, 1.5));
    // Source mode makes arrow pixels replace the shadow beneath them instead of blending, so the
    // arrow stays opaque and crisp.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; rows[y][x] != 0; ++x)
            if (rows[y][x] != ' ')
                p.fillRect(tipX + x, tipY + y, 1, 1, rows[y][x] == '#' ? Qt::black : Qt::white);
    return img;
}

void put16(QByteArray& b, std::uint16_t v)
{
    // Least significant byte first, the order RIFF and WAV fields use.
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A two-stroke "ding-dong" of a small bell: each stroke is a few partials decaying at their own rates.
QByteArray makeChime()
{
    constexpr int rate = 22050;
    // 22050 * 79 / 100 = 17419 samples, about 0.79 seconds.
    constexpr int samples = rate * 79 / 100;
    struct Partial
    {
        // ratio multiplies the stroke's pitch, amplitude weights the partial, and decay is the
        // time constant in seconds of exp(-u / decay).
        double ratio, amplitude, decay;
    };
    static constexpr std::array<Partial, 4> partials = {{
        {1.0, 1.00, 0.30},
        {2.0, 0.32, 0.16},
        {3.0, 0.12, 0.09},
        {4.16, 0.06, 0.04},
    }};
    struct Stroke
    {
        double start, pitch, loudness;
    };
    // The second stroke starts 0.23 seconds in, lower in pitch and slightly quieter.
    static constexpr std::array<Stroke, 2> strokes = {{{0.0, 880.0, 1.0}, {0.23, 698.46, 0.95}}};
    constexpr double attack = 0.004;
    constexpr double release = 0.05;
    const double length = static_cast<double>(samples) / rate;

    std::vector<double> wave(samples, 0.0);
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const Stroke& s : strokes) {
            const double u = t - s.start;
            if (u < 0)
                continue;
            // A raised-cosine ramp over 4 ms, so a stroke starts at 0 and reaches 0.5 at 2 ms
            // instead of jumping on.
            const double rise = u < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * u / attack) : 1.0;
            for (const Partial& k : partials)
                v += s.loudness * rise * k.amplitude * std::exp(-u / k.decay) *
                     std::sin(2 * std::numbers::pi * s.pitch * k.ratio * u);
        }
        const double left = length - t;
        // The last 50 ms are faded to zero by a half cosine, so the sound ends without a step.
        if (left < release)
            v *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / release);
        wave[i] = v;
    }
    double peak = 0;
    for (const double v : wave)
        peak = std::max(peak, std::abs(v));
    // Scales the loudest sample to 3 dB below full scale: 32767 * 10^(-0.15) ≈ 23197.
    const double gain = 32767.0 * std::pow(10.0, -3.0 / 20.0) / peak;

    QByteArray pcm;
    for (const double v : wave)
        put16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * gain))));

    QByteArray wav("RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 8 for the fmt header, 16 for
    // its body and 8 for the data header, hence 36 plus the data.
    put32(wav, static_cast<std::uint32_t>(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, rate);
    // Bytes per second and per frame for 16-bit mono: 22050 * 2 = 44100, and 2.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data");
    put32(wav, static_cast<std::uint32_t>(pcm.size()));
    wav.append(pcm);
    return wav;
}

// 96 dots per inch, the resolution the layout is measured at (192 for the pictures drawn at twice it),
// written explicitly so that the files do not depend on the screen of whoever runs the generator.
bool savePng(QImage img, const QDir& dir, const QString& name, int scale = 1)
{
    // 3780 dots per metre is about 96 per inch; the @2x pictures get 7560. img is taken by value,
    // so the caller's image is unchanged.
    img.setDotsPerMeterX(3780 * scale);
    img.setDotsPerMeterY(3780 * scale);
    if (img.save(dir.filePath(name), "PNG"))
        return true;
    std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

bool saveBytes(const QByteArray& bytes, const QDir& dir, const QString& name)
{
    QFile f(dir.filePath(name));
    // A file that opens but takes fewer bytes than given also counts as a failure.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Painting into QImage without text needs neither an application object nor a windowing system.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <output directory>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the output directory and its icons folder in one call.
    if (!dir.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "make_artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    // What the window shows is drawn once at the layout's own size and once, from the same shapes, at twice
    // it for screens of twice the density ("@2x", the suffix Qt knows). The mask has no double: the
    // outline is that of the layout, and the window system scales it with the window.
    bool ok = savePng(drawMask(), dir, QStringLiteral("mask.png"));
    for (const int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        ok = savePng(drawFace(scale), dir, QStringLiteral("face%1.png").arg(suffix), scale) && ok;
        for (int d = 0; d < 10; ++d)
            ok = savePng(drawDigit(d, scale), dir, QStringLiteral("digit%1%2.png").arg(d).arg(suffix),
                         scale) &&
                 ok;
        ok = savePng(drawSeparator(scale), dir, QStringLiteral("separator%1.png").arg(suffix), scale) && ok;
    }
    // The window's and tray's icon, and its double for screens of twice the density.
    ok = savePng(drawIcon(IconDesign), dir, QStringLiteral("icon.png")) && ok;
    ok = savePng(drawIcon(2 * IconDesign), dir, QStringLiteral("icon@2x.png"), 2) && ok;
    // The desktop's icon theme, at the sizes desktops ask for, plus the scalable one.
    for (const int size : IconThemeSizes)
        ok = savePng(drawIcon(size), dir, QStringLiteral("icons/quorvinet-%1.png").arg(size)) && ok;
    ok = saveBytes(iconSvg(), dir, QStringLiteral("icons/quorvinet.svg")) && ok;
    ok = savePng(drawCursor(1), dir, QStringLiteral("cursor.png")) && ok;
    ok = savePng(drawCursor(2), dir, QStringLiteral("cursor@2x.png"), 2) && ok;
    ok = saveBytes(makeChime(), dir, QStringLiteral("alert.wav")) && ok;
    // Any failed write gives exit code 1, after all files have been attempted.
    return ok ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/OutlinedFace.h"

namespace {

constexpr int kOpaque = 255;

} // namespace

QImage OutlinedFace(const QImage& face, const QImage& mask, QRgb transparent)
{
    QImage result = face.convertToFormat(QImage::Format_ARGB32);
    if (mask.isNull() || result.isNull())
        return result;
    // Colours only, as the shape scan compares them.
    const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
    const QRgb clear = transparent | 0xff000000u;
    const int maskWidth = pixels.width();
    const int maskHeight = pixels.height();
    const auto maskPixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(pixels.constScanLine(y))[x];
    };
    const auto outside = [&](int x, int y) {
        return x < 0 || y < 0 || x >= maskWidth || y >= maskHeight || maskPixel(x, y) == clear;
    };

    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const int my = y * maskHeight / result.height();
        for (int x = 0; x < result.width(); ++x) {
            const int mx = x * maskWidth / result.width();
            int alpha = kOpaque;
            if (outside(mx, my)) {
                alpha = 0;
            } else if (outside(mx - 1, my) || outside(mx + 1, my) || outside(mx, my - 1) ||
                       outside(mx, my + 1)) {
                // Only at the edge does a grey say how much of the pixel the outline covers; deep inside
                // it is part of the drawing. A colour other than the transparent one has a qGray() of at
                // most 254, so even the faintest edge pixel keeps a trace.
                alpha = kOpaque - qGray(maskPixel(mx, my));
            }
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha * qAlpha(row[x]) / kOpaque);
        }
    }
    return result;
}

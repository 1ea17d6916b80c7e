// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/RegionFromPicture.h"

QRegion RegionFromPicture(const QImage& picture, QRgb transparent)
{
    // Compare colours only: a mask saved with an alpha channel still cuts on its RGB values.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb clear = transparent | 0xff000000u;
    const int width = pixels.width();
    const int height = pixels.height();

    QRegion region;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == clear)
                ++x;
            if (x >= width)
                break;
            const int start = x;
            while (x < width && row[x] != clear)
                ++x;
            // The union merges equal runs of neighbouring rows, so the window system gets a few
            // dozen rectangles for a rounded outline rather than one per row.
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

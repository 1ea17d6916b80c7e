// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRegion>

// The region made of every pixel of the picture whose colour is not exactly `transparent`, scanned
// row by row as horizontal runs. Pixel (0, 0) of the picture is (0, 0) of the region.
QRegion RegionFromPicture(const QImage& picture, QRgb transparent);

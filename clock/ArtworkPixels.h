// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <span>

// The clock's pictures as pixels compiled into the program: tools/embed_artwork writes them from the
// pictures in resources/ while the program is built, in the format Qt draws from, so that a picture is
// wrapped where it lies and never decoded (decoding them was most of the window's construction).
namespace ArtworkPixels {

struct Picture
{
    const char* name;
    // 1 for the layout's density, 2 for a screen of twice that.
    int scale;
    int width;
    int height;
    int bytesPerLine;
    QImage::Format format;
    const uchar* bits;
};

std::span<const Picture> pictures();
// The rectangles of the mask's outline, as RegionFromPicture finds them, and the mask's size.
std::span<const QRect> outline();
QSize outlineSize();

} // namespace ArtworkPixels

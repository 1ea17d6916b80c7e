// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/DevicePixels.h"

#include <cmath>

namespace DevicePixels {

namespace {
constexpr int kDenseArtwork = 2;
} // namespace

int wholeRatio(qreal ratio)
{
    const double whole = std::round(ratio);
    // Ratios below 1, or more than 1e-9 off a whole number, give 0; 2.0 gives 2, 1.5 gives 0.
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 0;
}

QRect fromLogical(const QRect& logical, int ratio)
{
    return QRect(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio);
}

int artworkScale(qreal ratio)
{
    // Any ratio above 1, even 1.25 or 3, gives 2.
    return ratio > 1 ? kDenseArtwork : 1;
}

} // namespace DevicePixels

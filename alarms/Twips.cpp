// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/Twips.h"

#include <cmath>

namespace Twips {

// An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd)
// gives -2.
double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

int toPixelsX(double twips)
{
    // 22.5 twips is 1.5 pixels and rounds to 2; 37.5 twips is 2.5 pixels and also rounds to 2.
    return static_cast<int>(roundHalfEven(twips / kPerPixelX));
}

int toPixelsY(double twips)
{
    return static_cast<int>(roundHalfEven(twips / kPerPixelY));
}

double fromPixelsX(int pixels)
{
    return pixels * kPerPixelX;
}

double fromPixelsY(int pixels)
{
    return pixels * kPerPixelY;
}

// Each of the four values is rounded on its own.
QRect toPixels(double left, double top, double width, double height)
{
    return QRect(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

} // namespace Twips

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

// Window positions and sizes are kept in twips, 1440 to the inch. Qt works in device-independent
// pixels at 96 dpi whatever the screen, so a pixel is always 15 twips in both directions.
namespace Twips {

constexpr double kPerPixelX = 15.0;
constexpr double kPerPixelY = 15.0;

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double value);

int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);
QRect toPixels(double left, double top, double width, double height);

} // namespace Twips

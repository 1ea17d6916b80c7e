// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/RegionFromPicture.h"

class QWidget;

// Pure white: what the mask cuts away.
constexpr QRgb kMaskTransparent = qRgb(255, 255, 255);

// Gives a borderless window the size of its mask picture and cuts it to the mask's outline (the
// region RegionFromPicture makes of the mask with kMaskTransparent, scanned when the program was built:
// Artwork::outline()): pure white pixels become holes that neither draw nor take the mouse.
void ShapeClockWindow(QWidget& window, QSize maskSize, const QRegion& outline);

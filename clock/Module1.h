#pragma once

#include "clock/RegionFromPicture.h"

class QWidget;

// Gives a borderless window the size of its mask picture and cuts it to the mask's outline: pure
// white pixels become holes that neither draw nor take the mouse.
void ShapeClockWindow(QWidget& window, const QImage& mask);

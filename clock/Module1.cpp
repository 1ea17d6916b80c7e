// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Module1.h"

#include <QWidget>

void ShapeClockWindow(QWidget& window, QSize maskSize, const QRegion& outline)
{
    // The window takes exactly the mask picture's size, so the outline lines up with it.
    window.setFixedSize(maskSize);
    window.setMask(outline);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Module1.h"

#include <QWidget>

void ShapeClockWindow(QWidget& window, const QImage& mask)
{
    window.setFixedSize(mask.size());
    window.setMask(RegionFromPicture(mask, kMaskTransparent));
}

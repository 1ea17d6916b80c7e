// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Qt places windows and controls in device-independent pixels, 96 to the inch, whatever the screen; a
// denser screen has more device pixels to each (the device pixel ratio). What is drawn past the toolkit,
// straight into the window by the display server, has to be placed in device pixels by ourselves.
namespace DevicePixels {

// The ratio as a whole number of device pixels to a device-independent one, or 0 when it is not whole
// (1.5 at 144 dpi): then no device pixel lines up with every device-independent one.
int wholeRatio(qreal ratio);

// The rectangle `logical` in device pixels at the whole ratio `ratio`.
QRect fromLogical(const QRect& logical, int ratio);

// The density the artwork is drawn from at `ratio`: 2 on any screen denser than the layout, since a
// picture drawn down looks sharper than one drawn up, else 1.
int artworkScale(qreal ratio);

} // namespace DevicePixels

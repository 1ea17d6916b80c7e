// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>

#include <memory>

class QWidget;

// Draws a small set of pictures into a window from copies the display server already holds, so that
// showing one costs a single request and no pixels travel. Only the X11 server offers this; elsewhere
// (Wayland, the offscreen platform) there is no copier and the window paints as usual.
//
// What is drawn this way bypasses the toolkit's own image of the window: whoever draws here must also
// paint the same picture when the window is exposed.
class PictureCopier
{
public:
    virtual ~PictureCopier() = default;

    // Draws the picture into `target` (in the window's device pixels), clipped to it. False when the
    // picture is not one of the uploaded set, and nothing was drawn.
    virtual bool draw(const QPixmap& picture, const QRect& target) = 0;

    // Uploads the pictures once; null when the window's platform cannot copy them, or when the pictures
    // do not fit the window's device pixels.
    static std::unique_ptr<PictureCopier> forWindow(QWidget* window, const QList<QPixmap>& pictures);

    // Whether each pixel of every picture is one device pixel of the window: a copy cannot scale, so on
    // a screen of twice the density only pictures drawn at twice it can be copied.
    static bool fitsWindow(const QWidget* window, const QList<QPixmap>& pictures);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/PictureCopier.h"

#include "platform/screen/DevicePixels.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XcbPictureCopier.h"

#include <QWidget>

#include <algorithm>

std::unique_ptr<PictureCopier> PictureCopier::forWindow(QWidget* window, const QList<QPixmap>& pictures)
{
    xcb_connection_t* connection = X11Display::connection();
    // Null either where the X connection is absent or where any picture's density differs from the
    // window's, because a server-side copy cannot scale.
    if (!connection || !fitsWindow(window, pictures))
        return nullptr;
    return XcbPictureCopier::create(connection, static_cast<xcb_window_t>(window->winId()), pictures);
}

bool PictureCopier::fitsWindow(const QWidget* window, const QList<QPixmap>& pictures)
{
    const qreal ratio = window->devicePixelRatioF();
    if (DevicePixels::wholeRatio(ratio) == 0)
        return false;
    // Compared exactly: at a window ratio of 2, one picture at 1 rejects the whole set. An empty
    // list passes.
    return std::all_of(pictures.cbegin(), pictures.cend(),
                       [ratio](const QPixmap& picture) { return picture.devicePixelRatio() == ratio; });
}

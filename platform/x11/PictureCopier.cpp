// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/PictureCopier.h"

#include "platform/screen/DevicePixels.h"
#include "platform/x11/XcbPictureCopier.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

std::unique_ptr<PictureCopier> PictureCopier::forWindow(QWidget* window, const QList<QPixmap>& pictures)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !fitsWindow(window, pictures))
        return nullptr;
    return XcbPictureCopier::create(x11->connection(), static_cast<xcb_window_t>(window->winId()), pictures);
}

bool PictureCopier::fitsWindow(const QWidget* window, const QList<QPixmap>& pictures)
{
    const qreal ratio = window->devicePixelRatioF();
    if (DevicePixels::wholeRatio(ratio) == 0)
        return false;
    return std::all_of(pictures.cbegin(), pictures.cend(),
                       [ratio](const QPixmap& picture) { return picture.devicePixelRatio() == ratio; });
}

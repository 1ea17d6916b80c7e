/*
 * Makes a picture copier for a window through XCB, using the X11 connection. On any other
 * platform, or without a connection, it returns null.
 */
#include "platform/PictureCopier.h"

#include "platform/XcbPictureCopier.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

std::unique_ptr<PictureCopier> PictureCopier::forWindow(QWidget* window, const QList<QPixmap>& pictures)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return XcbPictureCopier::create(x11->connection(), static_cast<xcb_window_t>(window->winId()), pictures);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/PictureCopier.h"

#include <QHash>

#include <xcb/xcb.h>

// The pictures sit side by side in one server-side pixmap; each draw is one CopyArea into the window.
class XcbPictureCopier : public PictureCopier
{
public:
    ~XcbPictureCopier() override;

    // Null when the window's visual is not one whose pixels we can write as 32-bit RGB: 24-bit RGB, or
    // 32-bit ARGB (a translucent window), whose pictures are uploaded opaque. The connection may be
    // another than the toolkit's; draw() is then for the thread that owns that connection.
    static std::unique_ptr<XcbPictureCopier> create(xcb_connection_t* connection, xcb_window_t window,
                                                    const QList<QPixmap>& pictures);

    bool draw(const QPixmap& picture, const QRect& target) override;
    // The request that draws the picture of this cache key (which another thread can hold without
    // sharing the picture) into `target`, for a caller that writes its requests to the server itself.
    // False when the picture is not one of the uploaded set.
    bool copyRequest(qint64 pictureKey, const QRect& target, xcb_copy_area_request_t& request) const;

private:
    XcbPictureCopier(xcb_connection_t* connection, xcb_window_t window);

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_pixmap_t m_strip = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    // Where each picture lies in the strip, by the picture's cache key.
    QHash<qint64, QRect> m_places;
};

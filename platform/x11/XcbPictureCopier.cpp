// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbPictureCopier.h"

#include <QImage>

#include <cstdlib>

namespace {

// The window's depth and visual, or nothing when the server does not answer.
struct WindowFormat
{
    uint8_t depth = 0;
    xcb_visualtype_t visual{};
    xcb_window_t root = XCB_NONE;
};

bool windowFormat(xcb_connection_t* connection, xcb_window_t window, WindowFormat& format)
{
    auto* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    bool found = false;
    if (attributes && geometry) {
        format.depth = geometry->depth;
        format.root = geometry->root;
        for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem && !found;
             xcb_screen_next(&screen)) {
            for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem && !found;
                 xcb_depth_next(&depth)) {
                for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                     xcb_visualtype_next(&visual)) {
                    if (visual.data->visual_id == attributes->visual) {
                        format.visual = *visual.data;
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    std::free(attributes);
    std::free(geometry);
    return found;
}

// The server takes our 0xAARRGGBB words as they are only on a true-colour visual with these masks, at
// 32 bits a pixel, in our byte order.
bool takesRgb32(xcb_connection_t* connection, const WindowFormat& format)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndianHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const bool serverLsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (littleEndianHost != serverLsbFirst)
        return false;
    if (format.visual._class != XCB_VISUAL_CLASS_TRUE_COLOR || format.visual.red_mask != 0xff0000 ||
        format.visual.green_mask != 0x00ff00 || format.visual.blue_mask != 0x0000ff)
        return false;
    for (auto pixmapFormat = xcb_setup_pixmap_formats_iterator(setup); pixmapFormat.rem;
         xcb_format_next(&pixmapFormat)) {
        if (pixmapFormat.data->depth == format.depth)
            return pixmapFormat.data->bits_per_pixel == 32;
    }
    return false;
}

} // namespace

XcbPictureCopier::XcbPictureCopier(xcb_connection_t* connection, xcb_window_t window)
    : m_connection(connection)
    , m_window(window)
{}

XcbPictureCopier::~XcbPictureCopier()
{
    if (m_gc != XCB_NONE)
        xcb_free_gc(m_connection, m_gc);
    if (m_strip != XCB_NONE)
        xcb_free_pixmap(m_connection, m_strip);
    xcb_flush(m_connection);
}

std::unique_ptr<XcbPictureCopier> XcbPictureCopier::create(xcb_connection_t* connection, xcb_window_t window,
                                                           const QList<QPixmap>& pictures)
{
    WindowFormat format;
    if (pictures.isEmpty() || !windowFormat(connection, window, format) || !takesRgb32(connection, format))
        return nullptr;

    int width = 0;
    int height = 0;
    for (const QPixmap& picture : pictures) {
        width += picture.width();
        height = std::max(height, picture.height());
    }
    // RGB32 words are 0xffRRGGBB: where the window is ARGB (depth 32), the top byte is its alpha, and
    // the pictures go up opaque; at depth 24 the server ignores it.
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::black);
    std::unique_ptr<XcbPictureCopier> copier(new XcbPictureCopier(connection, window));
    int x = 0;
    for (const QPixmap& picture : pictures) {
        const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(reinterpret_cast<const quint32*>(image.constScanLine(y)), image.width(),
                        reinterpret_cast<quint32*>(strip.scanLine(y)) + x);
        copier->m_places.insert(picture.cacheKey(), QRect(x, 0, picture.width(), picture.height()));
        x += picture.width();
    }

    copier->m_strip = xcb_generate_id(connection);
    xcb_create_pixmap(connection, format.depth, copier->m_strip, format.root, width, height);
    // With exposures on, every copy would send an event back and wake us for nothing: the strip is
    // never obscured, so there is never anything to report.
    const uint32_t noExposures = 0;
    copier->m_gc = xcb_generate_id(connection);
    xcb_create_gc(connection, copier->m_gc, copier->m_strip, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // A few kilobytes, far below the request size limit: one request.
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, copier->m_strip, copier->m_gc, width, height, 0, 0,
                  0, format.depth, strip.sizeInBytes(), strip.constBits());
    xcb_flush(connection);
    return copier;
}

bool XcbPictureCopier::draw(const QPixmap& picture, const QRect& target)
{
    xcb_copy_area_request_t request;
    if (!copyRequest(picture.cacheKey(), target, request))
        return false;
    xcb_copy_area(m_connection, request.src_drawable, request.dst_drawable, request.gc, request.src_x,
                  request.src_y, request.dst_x, request.dst_y, request.width, request.height);
    xcb_flush(m_connection);
    return true;
}

bool XcbPictureCopier::copyRequest(qint64 pictureKey, const QRect& target,
                                   xcb_copy_area_request_t& request) const
{
    const auto place = m_places.constFind(pictureKey);
    if (place == m_places.cend())
        return false;
    request = {};
    request.major_opcode = XCB_COPY_AREA;
    // In units of four bytes, as the protocol counts a request's length.
    request.length = sizeof request / 4;
    request.src_drawable = m_strip;
    request.dst_drawable = m_window;
    request.gc = m_gc;
    request.src_x = static_cast<int16_t>(place->x());
    request.src_y = static_cast<int16_t>(place->y());
    request.dst_x = static_cast<int16_t>(target.x());
    request.dst_y = static_cast<int16_t>(target.y());
    request.width = static_cast<uint16_t>(std::min(place->width(), target.width()));
    request.height = static_cast<uint16_t>(std::min(place->height(), target.height()));
    return true;
}

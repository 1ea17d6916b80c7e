// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Artwork.h"

#include "clock/ArtworkPixels.h"

#include <QPixmap>

// Outside any namespace, as the resource's registration asks.
static void registerQuorvinetResource()
{
    Q_INIT_RESOURCE(quorvinet);
}

void Artwork::registerPictures()
{
    // The static is initialised once, on the first call, so the registration runs only then; the
    // comma expression exists only to give it a value to hold.
    static const bool registered = (registerQuorvinetResource(), true);
    Q_UNUSED(registered);
}

QImage Artwork::picture(const QString& name, int scale)
{
    for (const ArtworkPixels::Picture& compiled : ArtworkPixels::pictures()) {
        // A picture must match both name and scale; a name compiled only at another scale is not
        // found here.
        if (compiled.scale != scale || name != QLatin1String(compiled.name))
            continue;
        QImage picture(compiled.bits, compiled.width, compiled.height, compiled.bytesPerLine,
                       compiled.format);
        // At scale 2 a 40-pixel-wide image is marked as 20 layout pixels wide, so Qt draws it at
        // the layout's size.
        if (scale != 1)
            picture.setDevicePixelRatio(scale);
        return picture;
    }
    qWarning("Quorvinet: no picture %s at %dx", qPrintable(name), scale);
    // When nothing matched: a null image, which callers turn into an empty pixmap.
    return {};
}

QRegion Artwork::outline()
{
    const std::span<const QRect> rects = ArtworkPixels::outline();
    QRegion region;
    // The rectangles are the region's own, already in the order and bands that Qt keeps.
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QSize Artwork::outlineSize()
{
    return ArtworkPixels::outlineSize();
}

QIcon Artwork::icon()
{
    QIcon icon;
    for (int scale : {1, 2})
        icon.addPixmap(QPixmap::fromImage(picture(QStringLiteral("icon"), scale)));
    return icon;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Artwork.h"

// Outside any namespace, as the resource's registration asks.
static void registerQuorvinetResource()
{
    Q_INIT_RESOURCE(quorvinet);
}

void Artwork::registerPictures()
{
    static const bool registered = (registerQuorvinetResource(), true);
    Q_UNUSED(registered);
}

QImage Artwork::picture(const QString& name, int scale)
{
    registerPictures();
    if (scale == 1)
        return QImage(QStringLiteral(":/%1.png").arg(name));
    QImage picture(QStringLiteral(":/%1@%2x.png").arg(name).arg(scale));
    picture.setDevicePixelRatio(scale);
    return picture;
}

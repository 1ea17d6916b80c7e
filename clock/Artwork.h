// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The clock's own pictures, compiled into the program.
namespace Artwork {

// Makes the pictures readable under ":/"; they live in a static library, whose registration has to be
// pulled in by name. Once is enough; further calls do nothing.
void registerPictures();

// The picture `name`, drawn for `scale` times the layout's density and marked so, so that Qt draws it
// at the layout's size. Qt's own choice of "@2x" files is made for icons, not for the pictures read here.
QImage picture(const QString& name, int scale);

} // namespace Artwork

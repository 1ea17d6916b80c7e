// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

// The clock's own pictures, compiled into the program as pixels ready to draw (ArtworkPixels): none is
// decoded, and no image or icon plugin is looked for, before the window first shows.
namespace Artwork {

// Makes the resources readable under ":/" (the chime; the pictures as made, for whoever wants to compare
// with them); they live in a static library, whose registration has to be pulled in by name. Once is
// enough; further calls do nothing.
void registerPictures();

// The picture `name`, drawn for `scale` times the layout's density and marked so, so that Qt draws it
// at the layout's size. Qt's own choice of "@2x" files is made for icons, not for the pictures read here.
// It wraps the compiled pixels, read-only: a change to it makes a copy.
QImage picture(const QString& name, int scale);

// The mask's outline at the layout's density: the window's shape, and the mask's size.
QRegion outline();
QSize outlineSize();

// The program's icon, at the layout's density and at twice it.
QIcon icon();

} // namespace Artwork

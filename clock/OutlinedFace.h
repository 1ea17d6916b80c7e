// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The face with an alpha channel cut from the mask, for a window that a compositor draws over the
// desktop: where the mask is exactly `transparent` the face is fully transparent; elsewhere it is opaque,
// except that a pixel on the outline's edge (next to a transparent one) keeps as much of its colour as
// the mask's grey says it is covered: the mask's antialiasing smooths the edge without moving it. The
// mask is read scaled to the face's size (nearest pixel), so a face drawn at a finer scale keeps the
// same outline. Format_ARGB32, not premultiplied.
QImage OutlinedFace(const QImage& face, const QImage& mask, QRgb transparent);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How the notification area's reports about the icon reach the icon's owner. A report carries the
// platform's mouse message; the owner sees it as a press at (message × twips per pixel, 0) twips on its
// own surface, and the icon component turns that position back into OnIcon's MouseButton.
namespace IconEvent {

// The mouse message of the first value of MouseButton.
constexpr int kMessageBase = 512;

// The values of OnIcon's MouseButton: the reported mouse message less kMessageBase.
enum MouseButton : qint16
{
    MouseMove = 0,
    LeftDown = 1,
    LeftUp = 2,
    LeftDoubleClick = 3,
    RightDown = 4,
    RightUp = 5,
    RightDoubleClick = 6,
    MiddleDown = 7,
    MiddleUp = 8,
    MiddleDoubleClick = 9,
};

// The MouseButton of a press at x, y twips on the owner's surface, or nothing when y is not 0 (a real
// press) or x is not a number that fits 32 bits. Keeps the low 8 bits of x rounded, divides them by
// twipsPerPixel (at least 1) and rounds again; every rounding takes a half to the even neighbour.
std::optional<qint16> decode(float x, float y, double twipsPerPixel);

// Where a report with the given mouse message is seen on the owner's surface: x in twips, y being 0.
float positionOf(int mouseMessage, double twipsPerPixel);

// The tip as the notification area shows it: the first 63 characters, a surrogate pair kept whole.
QString cutTip(const QString& text);

} // namespace IconEvent

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class SettingsStore;

// The clock window's stored choices, section "Options".
struct ClockOptions
{
    static constexpr double kDefaultLeft = 512; // twips
    static constexpr double kDefaultTop = 384;

    double left = kDefaultLeft; // twips
    double top = kDefaultTop;
    std::optional<bool> onTop; // set only by exactly "1" or "0"

    // Reads "Left", "Top" and "OnTop". A missing or non-numeric position falls back to the default.
    static ClockOptions read(const SettingsStore& store);

    // The window's top-left corner in pixels. A position that would leave less than a 48 x 48 pixel
    // part of a window of the given size on every screen moves the window wholly onto the nearest
    // screen, so the clock is never lost.
    QPoint placement(const QSize& windowSize, const QList<QRect>& screens) const;
};

// Writes the window's position as the decimal text of its twips.
void storeClockPosition(SettingsStore& store, const QPoint& topLeftPixels);

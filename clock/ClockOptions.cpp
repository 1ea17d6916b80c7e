// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/ClockOptions.h"

#include "alarms/Twips.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kOptions = QStringLiteral("Options");

std::optional<double> readTwips(const SettingsStore& store, const QString& key)
{
    const QString text = store.value(kOptions, key).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Far beyond any screen, and past what fits a pixel coordinate: treat as garbage.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e8)
        return std::nullopt;
    return value;
}

} // namespace

ClockOptions ClockOptions::read(const SettingsStore& store)
{
    ClockOptions options;
    options.left = readTwips(store, QStringLiteral("Left")).value_or(kDefaultLeft);
    options.top = readTwips(store, QStringLiteral("Top")).value_or(kDefaultTop);
    const QString onTop = store.value(kOptions, QStringLiteral("OnTop"));
    if (onTop == QLatin1String("1"))
        options.onTop = true;
    else if (onTop == QLatin1String("0"))
        options.onTop = false;
    return options;
}

namespace {

// Less of the face than this on every screen, and the clock can hardly be found or taken hold of.
constexpr int kMinVisibleSide = 48;

// The gap between two rectangles, squared; 0 when they overlap.
qint64 gapSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const qint64 dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return dx * dx + dy * dy;
}

qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a & b;
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QPoint ClockOptions::placement(const QSize& windowSize, const QList<QRect>& screens) const
{
    const QPoint stored(Twips::toPixelsX(left), Twips::toPixelsY(top));
    const QRect window(stored, windowSize);
    if (screens.isEmpty())
        return stored;
    for (const QRect& screen : screens) {
        const QRect seen = screen & window;
        if (seen.width() >= kMinVisibleSide && seen.height() >= kMinVisibleSide)
            return stored;
    }
    // The nearest screen; among screens it overlaps, the one holding most of it.
    const QRect* nearest = &screens.first();
    for (const QRect& screen : screens) {
        const qint64 gap = gapSquared(screen, window);
        const qint64 bestGap = gapSquared(*nearest, window);
        if (gap < bestGap || (gap == bestGap && overlapArea(screen, window) > overlapArea(*nearest, window)))
            nearest = &screen;
    }
    // Wholly onto it; a window larger than the screen keeps its top-left corner on it.
    const int x = std::max(nearest->left(), std::min(stored.x(), nearest->right() + 1 - windowSize.width()));
    const int y = std::max(nearest->top(), std::min(stored.y(), nearest->bottom() + 1 - windowSize.height()));
    return QPoint(x, y);
}

void storeClockPosition(SettingsStore& store, const QPoint& topLeftPixels)
{
    const auto twips = [](double value) {
        return QString::number(static_cast<qint64>(value));
    };
    store.setValue(kOptions, QStringLiteral("Left"), twips(Twips::fromPixelsX(topLeftPixels.x())));
    store.setValue(kOptions, QStringLiteral("Top"), twips(Twips::fromPixelsY(topLeftPixels.y())));
}

#include "clock/ClockOptions.h"

#include "platform/SettingsStore.h"
#include "platform/Twips.h"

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

QPoint ClockOptions::placement(const QSize& windowSize, const QList<QRect>& screens) const
{
    const QPoint stored(Twips::toPixelsX(left), Twips::toPixelsY(top));
    const QRect window(stored, windowSize);
    for (const QRect& screen : screens) {
        if (screen.intersects(window))
            return stored;
    }
    return QPoint(Twips::toPixelsX(kDefaultLeft), Twips::toPixelsY(kDefaultTop));
}

void storeClockPosition(SettingsStore& store, const QPoint& topLeftPixels)
{
    const auto twips = [](double value) {
        return QString::number(static_cast<qint64>(value));
    };
    store.setValue(kOptions, QStringLiteral("Left"), twips(Twips::fromPixelsX(topLeftPixels.x())));
    store.setValue(kOptions, QStringLiteral("Top"), twips(Twips::fromPixelsY(topLeftPixels.y())));
}

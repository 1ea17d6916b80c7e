// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/IconEvent.h"

#include "alarms/Twips.h"

#include <cmath>
#include <limits>

namespace IconEvent {

namespace {
constexpr qsizetype kTipLength = 63;
}

std::optional<qint16> decode(float x, float y, double twipsPerPixel)
{
    if (y != 0.0f)
        return std::nullopt;
    const double rounded = Twips::roundHalfEven(x);
    // The range check comes before the cast, because converting a non-finite or out-of-range
    // double to qint32 is undefined.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // With twipsPerPixel 1, message 514 gives x 514; its low 8 bits are 2, which is LeftUp, so
    // kMessageBase falls away in the mask.
    const qint32 lowBits = static_cast<qint32>(rounded) & 0xFF;
    return static_cast<qint16>(Twips::roundHalfEven(lowBits / twipsPerPixel));
}

float positionOf(int mouseMessage, double twipsPerPixel)
{
    return static_cast<float>(mouseMessage * twipsPerPixel);
}

QString cutTip(const QString& text)
{
    if (text.size() <= kTipLength)
        return text;
    // A high surrogate in the last kept place means its pair would split, so the tip stops one
    // unit short.
    const qsizetype length = text.at(kTipLength - 1).isHighSurrogate() ? kTipLength - 1 : kTipLength;
    return text.left(length);
}

} // namespace IconEvent

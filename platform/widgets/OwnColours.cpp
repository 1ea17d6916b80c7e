// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/OwnColours.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace OwnColours {

namespace {

const char* const kDeclarationsProperty = "quorvinetOwnStyle";

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// A step of lightness small enough to stop near the least change that is readable.
constexpr int kLightnessStep = 4;

// The ground made readable under `text`, and under `alsoText` where that lies on the same side of it (a
// style sheet's text colour, which it draws on the highlight as well).
QColor readableAgainst(QColor ground, const QColor& text, const QColor& alsoText)
{
    const bool darken = luminance(text) > luminance(ground);
    const bool both = (luminance(alsoText) > luminance(ground)) == darken;
    auto least = [&] {
        return both ? std::min(contrast(ground, text), contrast(ground, alsoText)) : contrast(ground, text);
    };
    int hue = 0, saturation = 0, lightness = 0, alpha = 0;
    ground.getHsl(&hue, &saturation, &lightness, &alpha);
    while (least() < kTextContrast && lightness > 0 && lightness < 255) {
        lightness = std::clamp(lightness + (darken ? -kLightnessStep : kLightnessStep), 0, 255);
        ground.setHsl(hue, saturation, lightness, alpha);
    }
    return ground;
}

} // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

void keepStyleSheetOff(QWidget* widget, const QString& declarations)
{
    if (qApp->styleSheet().isEmpty())
        return;
    // By its name, so that the sheet does not reach the widget's children, which have their own.
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(widget->objectName(), declarations));
}

void setArtworkTextColour(QWidget* label, const QColor& colour, const QString& otherDeclarations)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
    if (!otherDeclarations.isEmpty())
        label->setProperty(kDeclarationsProperty, otherDeclarations);
    if (qApp->styleSheet().isEmpty())
        return;
    // A sheet's colour wins over the palette's: the label's sheet says it too.
    keepStyleSheetOff(label, QStringLiteral("%1 color: %2;")
                                 .arg(label->property(kDeclarationsProperty).toString(), colour.name()));
}

void makeHighlightReadable(QWidget* widget)
{
    // Polished first: a style sheet's colours are in the palette from then on.
    widget->ensurePolished();
    QPalette palette = widget->palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor ground = palette.color(group, QPalette::Highlight);
        const QColor readable = readableAgainst(ground, palette.color(group, QPalette::HighlightedText),
                                                palette.color(group, QPalette::Text));
        if (readable == ground)
            continue;
        palette.setColor(group, QPalette::Highlight, readable);
        changed = true;
    }
    if (changed)
        widget->setPalette(palette);
    // A style sheet of the user's that styles menus but says nothing of their chosen item leaves that
    // item unmarked: the keyboard would move through the menu unseen. The item is marked with the
    // palette's highlight, which now reads.
    const QString sheet = qApp->styleSheet();
    if (qobject_cast<QMenu*>(widget) && !sheet.isEmpty() && !sheet.contains(QStringLiteral(":selected"))) {
        widget->setStyleSheet(QStringLiteral("QMenu::item:selected { background-color: %1; color: %2; }")
                                  .arg(palette.color(QPalette::Active, QPalette::Highlight).name(),
                                       palette.color(QPalette::Active, QPalette::HighlightedText).name()));
    }
}

} // namespace OwnColours

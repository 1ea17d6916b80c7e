// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The colours the program chooses itself: those of its own artwork, which no style sheet, palette or
// style of the user's may change, and highlight colours that stay readable whatever the style.
namespace OwnColours {

// WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);

// The least contrast of a text with its background, and of a mark that has to be told from its ground.
constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// Keeps the application's style sheet off a widget the program draws itself (the face, the panel, the
// calendar): when there is one (`-stylesheet`, as people use to make a program dark), the widget gets a
// sheet of its own with `declarations` (its designed background, text colour and border), which wins
// over every rule of the application's. Without one nothing changes: a sheet of its own would cost the
// widget a style at start-up.
void keepStyleSheetOff(QWidget* widget, const QString& declarations);

// The text colour of a label drawn on the artwork, which holds also where a style sheet is kept off;
// `otherDeclarations` (its background, border, font), once given, are kept for the later colours.
void setArtworkTextColour(QWidget* label, const QColor& colour, const QString& otherDeclarations = {});

// Makes the highlighted line of a list or menu readable: where the style's highlight does not stand
// kTextContrast against its highlighted text (white on Qt's default blue is 3.7:1), the highlight is
// darkened, or lightened under dark text, until it does. The user's other colours are kept. A menu
// under a style sheet of the user's that marks no chosen item gets that highlight for its chosen item.
void makeHighlightReadable(QWidget* widget);

} // namespace OwnColours

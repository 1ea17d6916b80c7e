// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

class QWidget;

// What a screen reader takes a widget for, where Qt's own guess is wrong: a label that acts when clicked
// is read as a button, and a framed panel inside a window as a panel rather than as a window frame of its
// own. Call before the widget is first shown.
namespace AccessibleRole {

// `role` is QAccessible::Button (then the reader's "press" sends the widget a Space key, which the
// widget's owner handles as a click) or any role without actions of its own.
void set(QWidget* widget, QAccessible::Role role);

// Marks `widget` as drawn only for the eye (a filler, a picture of the digits the window's name tells
// already, a focus mark): a widget of set() leaves it out of the children it offers a reader. Its
// parent needs a role of set(), which may be its own.
void setDecoration(QWidget* widget);

// A window of `owner` that is never shown, for controls that only carry values between handlers. Readers
// list a hidden control among its window's controls all the same (and the lines of a hidden drop-down
// list as shown); what lies in a window that never appears is not listed at all.
QWidget* carrierWindow(QWidget* owner);

} // namespace AccessibleRole

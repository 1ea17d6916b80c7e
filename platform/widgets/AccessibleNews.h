// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QString;

// What Qt 6.4 does not tell a screen reader of its own, sent by the program.
namespace AccessibleNews {

// A drop-down list is named by what it is for (on Linux Qt names it after its current item, and a
// reader then says the value twice and never the label), offers its current item as its text, which
// is what readers take for a drop-down list's value, and tells readers when that changes.
void nameComboByLabel(QComboBox* combo, const QString& label);

// The current line of a list is told as the focus whenever the list gets the focus or, while it has
// it, the current line changes: Qt tells only of the list, and a reader then says "list" and never the
// line. A line ticked or cleared, and a line selected or no longer selected, is told as that line's
// change of state.
void tellCurrentLine(QAbstractItemView* view);
void tellLineStates(QListWidget* list);

} // namespace AccessibleNews

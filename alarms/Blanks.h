// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// `text` without the blanks (U+0020) at its ends. Only the blank counts: a tab, a line break or another
// space at either end belongs to the text, as it does in a stored value and in a typed message.
QStringView trimBlanks(QStringView text);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/Blanks.h"

// "  a b  " becomes "a b"; a string of blanks only becomes empty.
QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

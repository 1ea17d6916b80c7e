// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmCodes.h"
#include "platform/widgets/MessageIcon.h"

// The icon of a message shown in a given style, for the announcement and for the editor's preview
// alike. Styles without a name (4 and 5) get no icon.
constexpr MessageIcon iconOfStyle(int msgStyle)
{
    switch (msgStyle) {
    case AlarmStyle::Information:
        return MessageIcon::Information;
    case AlarmStyle::Question:
        return MessageIcon::Question;
    case AlarmStyle::Warning:
        return MessageIcon::Warning;
    case AlarmStyle::Error:
        return MessageIcon::Critical;
    default:
        return MessageIcon::None;
    }
}

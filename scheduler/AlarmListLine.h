// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/AlarmRecord.h"

#include <QString>

// The marker that follows the time in an event's line of the list, by its Action; empty for a code
// the loader would not accept.
QString actionMarker(quint8 action);

// The line of an event in the list window: "hh:mm", two blanks, the action marker, two blanks, the
// text, e.g. "07:30   !  Wake up". A text of several lines, or longer than the list could ever show,
// is cut to its first line and kListTextChars characters, with an ellipsis.
QString alarmListLine(const AlarmRecord& record);

// What a list line shows of an event's text.
QString listLineText(const QString& text);
inline constexpr qsizetype kListTextChars = 200;
// The same line as a screen reader should say it: the marker in words instead of a sign, e.g.
// "07:30, shows a message, Wake up".
QString spokenAlarmListLine(const AlarmRecord& record);

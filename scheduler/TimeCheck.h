// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTime>

#include <optional>

// The editor's check of a typed time of day. Accepted, with blanks around it ignored: an hour of one
// or two digits 0 to 23, ":", minutes of one or two digits 0 to 59, and optionally ":" and seconds of
// one or two digits 0 to 59 ("7:5", "07:05", "7:05:30"). Anything else is rejected: letters, an AM/PM
// marker, a date, inner blanks, other separators, a trailing colon, an empty text. Returns the time
// with its seconds; the caller keeps hours and minutes.
std::optional<QTime> readEditorTime(const QString& text);

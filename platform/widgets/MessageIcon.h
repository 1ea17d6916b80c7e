// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The icon of a message box. Kept apart from the box itself so that the logic deciding which icon an
// event's message gets needs no widgets.
enum class MessageIcon
{
    None,
    Information,
    Question,
    Warning,
    Critical,
};

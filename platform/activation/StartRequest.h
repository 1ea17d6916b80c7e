// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a start of the program asks of the clock.
enum class StartRequest
{
    // Show the clock: a new one, or the running one brought forward.
    ShowClock,
    // The same, then open its events list.
    OpenScheduler,
};

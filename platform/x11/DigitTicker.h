// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class QWidget;
class TimeSource;

// Shows the running time in a window's digit boxes from a thread of its own, which sleeps to each new
// second and copies the changed digits into the window over a display connection of its own. The
// toolkit's event loop then need not wake every second: the cheapest tick a Qt program can have. Only
// the X11 server allows it; elsewhere there is no ticker and the window's own timer draws the digits.
//
// The window keeps painting the boxes itself (on expose); when it has, it calls redrawAll(), since what
// it painted may be a second behind what the thread drew.
class DigitTicker
{
public:
    virtual ~DigitTicker() = default;

    // The next second draws every box, not only the digits that changed.
    virtual void redrawAll() = 0;

    // digits: the pictures of 0 to 9, drawn for the window's density. boxes: where the six digits of
    // "hh:mm:ss" go, in the window's device pixels, hours first. time: the clock the thread reads, its
    // own. newMinute: called on the thread right after the digits of each new minute are drawn (also
    // when the clock is set to another minute); it should hand the minute's work to the window's own
    // thread. Null when the window's platform allows no ticker, the digits do not fit its device
    // pixels, or the system refuses what the thread needs: then nothing is left behind.
    static std::unique_ptr<DigitTicker> start(QWidget* window, const std::array<QPixmap, 10>& digits,
                                              const std::array<QRect, 6>& boxes,
                                              std::unique_ptr<TimeSource> time,
                                              std::function<void()> newMinute);

    // For tests: the next start finds the system refusing the thread's wake-up counter, or the thread.
    enum class Refusal
    {
        None,
        StopCounter,
        Thread
    };
    static void refuseNextStart(Refusal refusal);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <thread>

class QWidget;
class TimeSource;

// What the ticker's thread asks of the system: the counter that wakes it to end, and the thread itself.
// Either can be refused (no descriptor left, no thread allowed); the ticker then leaves nothing behind.
class TickerResources
{
public:
    virtual ~TickerResources() = default;

    // A descriptor of an event counter; -1 with errno set where the system refuses one.
    virtual int openStopCounter();
    // Runs `work` on a new thread; throws std::system_error where the system refuses one.
    virtual std::thread startThread(std::function<void()> work);

    // The system's own.
    static TickerResources& system();
};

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
    // pixels, or the system refuses what the thread needs: then nothing is left behind. The thread's
    // connection goes to the display the window is on, the one Qt was given.
    static std::unique_ptr<DigitTicker> start(QWidget* window, const std::array<QPixmap, 10>& digits,
                                              const std::array<QRect, 6>& boxes,
                                              std::unique_ptr<TimeSource> time,
                                              std::function<void()> newMinute,
                                              TickerResources& resources = TickerResources::system());
};

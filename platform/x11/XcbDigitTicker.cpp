// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbDigitTicker.h"

#include "platform/time/TimeSource.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr qint64 kMsecsPerSecond = 1000;
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kNsecsPerMsec = 1000 * 1000;
constexpr timespec kOneSecond{1, 0};

std::array<int, 6> digitsOf(const QTime& time)
{
    return {time.hour() / 10,   time.hour() % 10,   time.minute() / 10,
            time.minute() % 10, time.second() / 10, time.second() % 10};
}

} // namespace

std::unique_ptr<DigitTicker> DigitTicker::start(QWidget* window, const std::array<QPixmap, 10>& digits,
                                                const std::array<QRect, 6>& boxes,
                                                std::unique_ptr<TimeSource> time,
                                                std::function<void()> newMinute)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!time || !x11 || !x11->connection() ||
        !PictureCopier::fitsWindow(window, {digits.begin(), digits.end()}))
        return nullptr;
    // The toolkit's connection belongs to its own thread; ours needs one of its own to the same server.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // Also proves that this is the toolkit's server: the window is known here.
    std::unique_ptr<XcbPictureCopier> copier = XcbPictureCopier::create(
        connection, static_cast<xcb_window_t>(window->winId()), {digits.begin(), digits.end()});
    if (!copier) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<XcbDigitTicker>(connection, std::move(copier), digits, boxes, std::move(time),
                                            std::move(newMinute));
}

XcbDigitTicker::XcbDigitTicker(xcb_connection_t* connection, std::unique_ptr<XcbPictureCopier> copier,
                               const std::array<QPixmap, 10>& digits, const std::array<QRect, 6>& boxes,
                               std::unique_ptr<TimeSource> time, std::function<void()> newMinute)
    : m_connection(connection)
    , m_copier(std::move(copier))
    , m_boxes(boxes)
    , m_time(std::move(time))
    , m_newMinute(std::move(newMinute))
    , m_stop(eventfd(0, EFD_CLOEXEC))
{
    for (size_t i = 0; i < digits.size(); ++i)
        m_digitKeys[i] = digits[i].cacheKey();
    m_thread = std::thread(&XcbDigitTicker::run, this);
}

XcbDigitTicker::~XcbDigitTicker()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
    m_thread.join();
    close(m_stop);
    m_copier.reset();
    xcb_disconnect(m_connection);
}

void XcbDigitTicker::run()
{
    // The kernel may otherwise let the wake-up slip by up to 50 microseconds to batch it with others.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::array<int, 6> shown{};
    qint64 shownSecond = -1;
    // The minute of the first reading is the window's own first tick's.
    qint64 minute = -1;
    pollfd stop{m_stop, POLLIN, 0};
    for (;;) {
        const QDateTime now = m_time->now();
        const qint64 second = now.toSecsSinceEpoch();
        if (m_redrawAll.exchange(false)) {
            shown.fill(-1);
            shownSecond = -1;
        }
        // A wake-up a hair before the second (it cannot happen with the clocks as they are, but costs
        // nothing to rule out) draws nothing and sleeps the rest.
        if (second != shownSecond && !xcb_connection_has_error(m_connection)) {
            const std::array<int, 6> digits = digitsOf(now.time());
            for (size_t i = 0; i < digits.size(); ++i) {
                if (digits[i] != shown[i])
                    m_copier->queueDraw(m_digitKeys[digits[i]], m_boxes[i]);
            }
            xcb_flush(m_connection);
            shown = digits;
            shownSecond = second;
        }
        // Read from the wall clock every second, so a minute reached by setting the clock counts too.
        const qint64 localMinute = (second + now.offsetFromUtc()) / kSecondsPerMinute;
        if (minute != -1 && localMinute != minute) {
            if (m_newMinute)
                m_newMinute();
            // Nothing is asked of the server, but an error (a window that has gone) would come back
            // and sit unread in the connection; cleared once a minute.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
                std::free(event);
        }
        minute = localMinute;
        // The reading dropped the part of its millisecond that had passed: the rest lands at or just
        // after the next second. One system call sleeps and also hears the request to stop.
        const qint64 untilNextSecond = kMsecsPerSecond - now.time().msec();
        const timespec timeout{0, static_cast<long>(untilNextSecond * kNsecsPerMsec)};
        const int ready =
            ppoll(&stop, 1, untilNextSecond == kMsecsPerSecond ? &kOneSecond : &timeout, nullptr);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            break;
    }
}

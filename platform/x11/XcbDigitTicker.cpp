// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbDigitTicker.h"

#include "platform/time/TimeSource.h"
#include "platform/x11/X11Display.h"

#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcbext.h>

namespace {

constexpr qint64 kMsecsPerSecond = 1000;
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kNsecsPerMsec = 1000 * 1000;
constexpr timespec kOneSecond{1, 0};

static_assert(sizeof(xcb_copy_area_request_t) == 28, "a CopyArea request is 28 bytes on the wire");

std::array<int, 6> digitsOf(const QTime& time)
{
    return {time.hour() / 10,   time.hour() % 10,   time.minute() / 10,
            time.minute() % 10, time.second() / 10, time.second() % 10};
}

} // namespace

int TickerResources::openStopCounter()
{
    return eventfd(0, EFD_CLOEXEC);
}

std::thread TickerResources::startThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

TickerResources& TickerResources::system()
{
    static TickerResources resources;
    return resources;
}

std::unique_ptr<DigitTicker> DigitTicker::start(QWidget* window, const std::array<QPixmap, 10>& digits,
                                                const std::array<QRect, 6>& boxes,
                                                std::unique_ptr<TimeSource> time,
                                                std::function<void()> newMinute, TickerResources& resources)
{
    if (!time || !X11Display::connection() ||
        !PictureCopier::fitsWindow(window, {digits.begin(), digits.end()}))
        return nullptr;
    // The toolkit's connection belongs to its own thread; ours needs one of its own to the same server.
    // Not to DISPLAY's: started with -display, the program's DISPLAY names another server, where a
    // window of the same id may belong to another program.
    xcb_connection_t* connection = X11Display::openAnother();
    if (!connection)
        return nullptr;
    // Also proves that the window is there: a window that has gone is not drawn into.
    std::unique_ptr<XcbPictureCopier> copier = XcbPictureCopier::create(
        connection, static_cast<xcb_window_t>(window->winId()), {digits.begin(), digits.end()});
    if (!copier) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto ticker = std::make_unique<XcbDigitTicker>(connection, std::move(copier), digits, boxes,
                                                   std::move(time), std::move(newMinute));
    // The window's own timer draws the seconds instead: a clock that cannot end its thread would keep
    // the program from ending.
    if (!ticker->begin(resources))
        return nullptr;
    return ticker;
}

XcbDigitTicker::XcbDigitTicker(xcb_connection_t* connection, std::unique_ptr<XcbPictureCopier> copier,
                               const std::array<QPixmap, 10>& digits, const std::array<QRect, 6>& boxes,
                               std::unique_ptr<TimeSource> time, std::function<void()> newMinute)
    : m_connection(connection)
    , m_copier(std::move(copier))
    , m_boxes(boxes)
    , m_time(std::move(time))
    , m_newMinute(std::move(newMinute))
{
    for (size_t i = 0; i < digits.size(); ++i)
        m_digitKeys[i] = digits[i].cacheKey();
}

bool XcbDigitTicker::begin(TickerResources& resources)
{
    m_stop = resources.openStopCounter();
    if (m_stop < 0)
        return false;
    try {
        m_thread = resources.startThread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

XcbDigitTicker::~XcbDigitTicker()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_stop >= 0)
        close(m_stop);
    m_copier.reset();
    xcb_disconnect(m_connection);
}

void XcbDigitTicker::run()
{
    // The kernel may otherwise let the wake-up slip by up to 50 microseconds to batch it with others.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::array<int, 6> shown{};
    std::array<xcb_copy_area_request_t, 6> requests{};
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
        if (second != shownSecond) {
            const std::array<int, 6> digits = digitsOf(now.time());
            size_t count = 0;
            for (size_t i = 0; i < digits.size(); ++i) {
                if (digits[i] != shown[i] &&
                    m_copier->copyRequest(m_digitKeys[digits[i]], m_boxes[i], requests[count]))
                    ++count;
            }
            send(requests.data(), count);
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

void XcbDigitTicker::send(const xcb_copy_area_request_t* requests, size_t count)
{
    if (count == 0 || xcb_connection_has_error(m_connection))
        return;
    // Through xcb every flush is a poll() before the write. Taking the socket over, the thread writes
    // the second's copies in one call and only tells xcb how many requests went, so that it keeps
    // counting them; xcb asks for the socket back before it writes anything itself.
    if (!m_socketTaken) {
        uint64_t sent = 0;
        m_socketTaken = xcb_take_socket(m_connection, &XcbDigitTicker::socketWanted, this, 0, &sent) != 0;
        if (!m_socketTaken)
            return;
    }
    const size_t size = count * sizeof *requests;
    // Not write(): a server that has gone would end the program with SIGPIPE.
    const ssize_t written = ::send(xcb_get_file_descriptor(m_connection), requests, size, MSG_NOSIGNAL);
    const size_t done = written > 0 ? static_cast<size_t>(written) : 0;
    // What the socket did not take at once (a server slow to read, or gone) goes through xcb, which
    // waits until it can write it, or marks the connection broken.
    iovec rest{const_cast<char*>(reinterpret_cast<const char*>(requests)) + done, size - done};
    xcb_writev(m_connection, &rest, rest.iov_len > 0 ? 1 : 0, count);
}

void XcbDigitTicker::socketWanted(void* ticker)
{
    // Nothing of ours waits in a buffer: every request went out whole in send().
    static_cast<XcbDigitTicker*>(ticker)->m_socketTaken = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/ClockChangeWatch.h"

#include "platform/time/TimeSource.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <climits>

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Far enough ahead that the timer never runs out by itself: only a setting of the clock ends it.
constexpr time_t kNever = INT_MAX;

} // namespace

ClockChangeWatch::ClockChangeWatch(const QString& zoneFile, QObject* parent)
    : QObject(parent)
{
    m_timer = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer >= 0) {
        armTimer();
        m_timerNotifier = new QSocketNotifier(m_timer, QSocketNotifier::Read, this);
        connect(m_timerNotifier, &QSocketNotifier::activated, this, &ClockChangeWatch::timerReady);
    }
    // The zone file is replaced as a whole (a new link or a renamed file) or written over; the folder
    // hears both, the file itself only the latter.
    const QFileInfo zone(zoneFile);
    m_zoneName = zone.fileName();
    m_zoneWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_zoneWatch >= 0 &&
        inotify_add_watch(m_zoneWatch, QFile::encodeName(zone.absolutePath()).constData(),
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ONLYDIR) >= 0) {
        m_zoneNotifier = new QSocketNotifier(m_zoneWatch, QSocketNotifier::Read, this);
        connect(m_zoneNotifier, &QSocketNotifier::activated, this, &ClockChangeWatch::zoneReady);
    } else if (m_zoneWatch >= 0) {
        close(m_zoneWatch);
        m_zoneWatch = -1;
    }
}

ClockChangeWatch::~ClockChangeWatch()
{
    delete m_timerNotifier;
    delete m_zoneNotifier;
    if (m_timer >= 0)
        close(m_timer);
    if (m_zoneWatch >= 0)
        close(m_zoneWatch);
}

void ClockChangeWatch::armTimer()
{
    itimerspec never{};
    never.it_value.tv_sec = kNever;
    timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr);
}

void ClockChangeWatch::timerReady()
{
    uint64_t expirations = 0;
    // Cancelled by a setting of the clock, a read says so (ECANCELED) and the timer must be armed anew.
    const ssize_t got = read(m_timer, &expirations, sizeof expirations);
    if (got < 0 && errno == EAGAIN)
        return;
    armTimer();
    emit changed();
}

void ClockChangeWatch::zoneReady()
{
    // Room for a few events at once, each with a name as long as a file name can be.
    alignas(inotify_event) std::array<char, 8 * (sizeof(inotify_event) + NAME_MAX + 1)> buffer;
    bool ours = false;
    for (;;) {
        const ssize_t got = read(m_zoneWatch, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->len > 0 && QFile::decodeName(event->name) == m_zoneName)
                ours = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (!ours)
        return;
    SystemTimeSource::zoneChanged();
    emit changed();
}

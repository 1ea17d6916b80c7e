// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/DesktopNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace {

// A notification service answers at once; one started on demand by the bus takes a moment more. One
// that has not answered by then is stuck, and the user is told another way.
constexpr int kAnswerTimeoutMs = 5000;
// The service's own choice of how long the notification stays.
constexpr int kServerChoosesTimeout = -1;
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotice::DesktopNotice(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{}

QString DesktopNotice::escapedBody(const QString& text)
{
    return text.toHtmlEscaped();
}

void DesktopNotice::send(const Notice& notice, std::function<void(bool shown)> done)
{
    if (!m_bus.isConnected()) {
        // Told after the caller's own work, as an answer from the bus would be.
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    // A service that reads markup in the body (a subset of HTML) would take an ampersand or an angle
    // bracket of a message for markup; one that does not would show the escapes. So it is asked first.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kAnswerTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, notice, done](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<QStringList> reply = *watcher;
                if (!reply.isValid()) {
                    done(false);
                    return;
                }
                notify(notice, reply.value().contains(QStringLiteral("body-markup")), done);
            });
}

void DesktopNotice::notify(const Notice& notice, bool markup, std::function<void(bool shown)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!notice.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), notice.desktopEntry);
    call << notice.appName << uint(0) << notice.iconName << notice.summary
         << (markup ? escapedBody(notice.body) : notice.body) << QStringList() << hints
         << kServerChoosesTimeout;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        done(reply.isValid());
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/LoginSleep.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
// The login manager answers within milliseconds; one that does not within this is stuck, and the clock
// goes on without an inhibitor rather than wait for it.
constexpr int kAnswerTimeoutMs = 2000;

} // namespace

LoginSleep::LoginSleep(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(PrepareForSleep(bool, QDBusMessage)));
    // Who owns the name now, asked without waiting: the watcher tells only of changes.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << kService;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kAnswerTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QString> reply = *call;
        // A change seen meanwhile is newer than this answer.
        if (reply.isValid() && m_owner.isEmpty())
            ownerChanged(reply.value());
    });
}

LoginSleep::~LoginSleep() = default;

void LoginSleep::ownerChanged(const QString& newOwner)
{
    if (newOwner == m_owner)
        return;
    // A login manager that went (or was replaced) holds no inhibitor of ours any more.
    releaseInhibitor();
    m_owner = newOwner;
    ++m_generation;
    m_asking = false;
    if (!m_owner.isEmpty())
        takeInhibitor();
}

void LoginSleep::PrepareForSleep(bool start, const QDBusMessage& message)
{
    // The bus hands on a signal from anyone who sends one to us; only the login manager's counts.
    if (m_owner.isEmpty() || message.service() != m_owner)
        return;
    if (start) {
        emit goingToSleep();
        releaseInhibitor();
        // An answer still on its way would be an inhibitor taken for a sleep that has begun.
        ++m_generation;
        m_asking = false;
    } else {
        emit wokeUp();
        takeInhibitor();
    }
}

void LoginSleep::takeInhibitor()
{
    if (m_owner.isEmpty() || m_inhibitor.isValid() || m_asking)
        return;
    // Sent to the owner's unique name: a call to the well-known name could start a login manager.
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Quorvinet")
         << QStringLiteral("Noting the time of going to sleep") << QStringLiteral("delay");
    m_asking = true;
    const quint64 generation = m_generation;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* call) {
                // The reply holds a copy of the descriptor: it goes with the call.
                call->deleteLater();
                if (generation != m_generation)
                    return;
                m_asking = false;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
                if (reply.isValid() && reply.value().isValid())
                    m_inhibitor = reply.value();
            });
}

void LoginSleep::releaseInhibitor()
{
    // The descriptor closes with its last copy; the login manager then goes on to sleep.
    m_inhibitor = QDBusUnixFileDescriptor();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusServiceWatcher;

// The login manager's word that the computer goes to sleep and has woken (logind or elogind,
// org.freedesktop.login1 on the system bus). While it runs, the clock holds a delay inhibitor, so that
// the computer waits for the clock to note the instant of going to sleep; it is let go as soon as that
// is done, and a new one is taken after each waking. Signals that do not come from the owner of the
// login manager's name are not heard. Without a system bus or a login manager nothing happens and
// nothing is said.
class LoginSleep : public QObject
{
    Q_OBJECT
public:
    // bus: the system bus; a connection that is not connected makes this do nothing.
    explicit LoginSleep(const QDBusConnection& bus, QObject* parent = nullptr);
    ~LoginSleep() override;

    // Whether a delay inhibitor is held now.
    bool holdsInhibitor() const { return m_inhibitor.isValid(); }

signals:
    // The computer is about to sleep. The inhibitor is let go when the slots connected here return, so
    // they note what they must before the computer stops.
    void goingToSleep();
    // The computer has woken (or a sleep it was about to begin did not happen).
    void wokeUp();

private slots:
    // Connected through the bus's own string-based connect(), the only one QDBusConnection offers.
    void PrepareForSleep(bool start, const QDBusMessage& message);

private:
    void ownerChanged(const QString& newOwner);
    void takeInhibitor();
    void releaseInhibitor();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // The unique name of the login manager now; empty while there is none, or it is not known yet.
    QString m_owner;
    QDBusUnixFileDescriptor m_inhibitor;
    // An Inhibit call is under way; its answer counts only for the owner and the wake it was made in.
    bool m_asking = false;
    quint64 m_generation = 0;
};

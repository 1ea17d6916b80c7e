// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

// One notification of the desktop (org.freedesktop.Notifications on the session bus), sent without
// waiting for it: `done` is called later on this thread, with true when the notification service took
// it, false when there is none, it refused it, or it did not answer within a few seconds.
class DesktopNotice : public QObject
{
    Q_OBJECT
public:
    struct Notice
    {
        QString appName;
        QString iconName;     // a name of the icon theme
        QString desktopEntry; // the application's id, whose launcher names its icon too
        QString summary;
        QString body; // plain text, escaped here for a service that reads markup
    };

    explicit DesktopNotice(const QDBusConnection& bus, QObject* parent = nullptr);

    void send(const Notice& notice, std::function<void(bool shown)> done);

    // The body as a service that reads markup in it shows the same text.
    static QString escapedBody(const QString& text);

private:
    void notify(const Notice& notice, bool markup, std::function<void(bool shown)> done);

    QDBusConnection m_bus;
};

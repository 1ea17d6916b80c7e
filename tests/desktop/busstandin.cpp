// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the services the clock meets on a desktop's buses, for the desktop tests.
//
//   busstandin login LOG          on the system bus (DBUS_SYSTEM_BUS_ADDRESS): owns
//                                 org.freedesktop.login1, answers Inhibit with a real descriptor and
//                                 writes "inhibit WHAT MODE" and, once the caller has let it go,
//                                 "released"; /standin's Emit(b) sends PrepareForSleep(b) as the login
//                                 manager ("emitted true"), Quit() ends it.
//   busstandin notifications LOG  on the session bus: owns org.freedesktop.Notifications and writes
//                                 each Notify call as one line, "app=A<TAB>icon=I<TAB>summary=S<TAB>
//                                 body=B", with a line break in the body written as \n.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QSocketNotifier>
#include <QVariantMap>

#include <cstdio>

#include <fcntl.h>

#include <unistd.h>

namespace {

QFile logFile;

void logLine(const QString& line)
{
    logFile.write(line.toUtf8() + '\n');
    logFile.flush();
}

} // namespace

class LoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        Q_UNUSED(who);
        Q_UNUSED(why);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return {};
        logLine(QStringLiteral("inhibit %1 %2").arg(what, mode));
        // The inhibitor lasts until every copy of the write end is closed: then the read end hears the
        // end of the pipe.
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [notifier] {
            char byte;
            if (read(static_cast<int>(notifier->socket()), &byte, 1) > 0)
                return;
            logLine(QStringLiteral("released"));
            notifier->setEnabled(false);
            close(static_cast<int>(notifier->socket()));
            notifier->deleteLater();
        });
        QDBusUnixFileDescriptor handed(ends[1]);
        close(ends[1]);
        return handed;
    }
};

class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.quorvinet.StandIn")
public:
    explicit Control(QDBusConnection bus)
        : m_bus(std::move(bus))
    {}
public slots:
    void Emit(bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        m_bus.send(signal);
        logLine(QStringLiteral("emitted %1").arg(start ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void Quit() { QCoreApplication::quit(); }

private:
    QDBusConnection m_bus;
};

class Notifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        QString shown = body;
        shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        logLine(QStringLiteral("app=%1\ticon=%2\tsummary=%3\tbody=%4").arg(app, icon, summary, shown));
        return ++m_id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    uint m_id = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: busstandin login|notifications LOG\n");
        return 2;
    }
    logFile.setFileName(QString::fromLocal8Bit(argv[2]));
    if (!logFile.open(QIODevice::Append))
        return 1;
    const QByteArray role = argv[1];
    const bool login = role == "login";
    QDBusConnection bus = login ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 1;
    LoginManager manager;
    Control control(bus);
    Notifications notifications;
    bool ok = false;
    if (login) {
        ok = bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                QDBusConnection::ExportAllSlots) &&
             bus.registerObject(QStringLiteral("/standin"), &control, QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.freedesktop.login1"));
    } else if (role == "notifications") {
        ok = bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                QDBusConnection::ExportAllSlots) &&
             bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    if (!ok)
        return 1;
    logLine(QStringLiteral("ready"));
    return app.exec();
}

#include "busstandin.moc"

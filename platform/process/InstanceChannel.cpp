// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/InstanceChannel.h"

#include "platform/process/ApplicationId.h"
#include "platform/process/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

const QByteArray kActivateLine = "activate\n";
const QByteArray kSchedulerLine = "scheduler\n";
const QByteArray kReceivedLine = "ok\n";
// A request is a word; anything longer is not ours.
constexpr qint64 kLongestRequest = 64;
// A running copy answers within milliseconds even while a box is open; one that does not within this
// is stuck, and the start asking it ends rather than waits.
constexpr int kAnswerTimeoutMs = 2000;

QByteArray requestLine(StartRequest request)
{
    return request == StartRequest::OpenScheduler ? kSchedulerLine : kActivateLine;
}

QString interfaceName()
{
    return QString::fromLatin1(kApplicationId);
}

bool askOnBus(const SingleInstance& instance, StartRequest request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString service = QString::fromLatin1(kApplicationId);
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(service);
    if (!owned.isValid() || !owned.value())
        return false;
    QDBusInterface running(service, InstanceChannel::busObjectPath(), interfaceName(), bus);
    running.setTimeout(kAnswerTimeoutMs);
    if (!running.isValid())
        return false;
    // The name may be held by a clock of other settings (another XDG_CONFIG_HOME on the same bus).
    const QDBusReply<QString> settings = running.call(QStringLiteral("SettingsFile"));
    if (!settings.isValid() || settings.value() != instance.settingsKey())
        return false;
    const QDBusReply<void> done =
        running.call(request == StartRequest::OpenScheduler ? QStringLiteral("OpenScheduler")
                                                            : QStringLiteral("Activate"));
    return done.isValid();
}

bool askOnSocket(const SingleInstance& instance, StartRequest request)
{
    const QString name = InstanceChannel::socketFileName(instance);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return false;
    socket.write(requestLine(request));
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return false;
    }
    return socket.readLine(kLongestRequest) == kReceivedLine;
}

} // namespace

// What the session bus sees of the running clock.
class InstanceBusObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.quorvinet.Quorvinet")
public:
    explicit InstanceBusObject(InstanceChannel* channel)
        : QObject(channel)
        , m_channel(channel)
    {}

public slots:
    // Brings the clock forward: shown if hidden, raised and focused.
    Q_SCRIPTABLE void Activate() { m_channel->deliver(StartRequest::ShowClock); }
    // The same, and opens the events list.
    Q_SCRIPTABLE void OpenScheduler() { m_channel->deliver(StartRequest::OpenScheduler); }
    // The settings file this clock runs for, as settingsKey() gives it.
    Q_SCRIPTABLE QString SettingsFile() const { return m_channel->m_instance.settingsKey(); }

private:
    InstanceChannel* m_channel;
};

InstanceChannel::InstanceChannel(const SingleInstance& instance, QObject* parent)
    : QObject(parent)
    , m_instance(instance)
{}

InstanceChannel::~InstanceChannel()
{
    if (m_onBus) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(busObjectPath());
        bus.unregisterService(QString::fromLatin1(kApplicationId));
    }
}

QString InstanceChannel::busObjectPath()
{
    return QStringLiteral("/io/github/quorvinet/Quorvinet");
}

QString InstanceChannel::socketFileName(const SingleInstance& instance)
{
    const QString folder = instance.runtimeFolder();
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(instance.keyName() + QStringLiteral(".socket"));
}

void InstanceChannel::listen()
{
    listenOnBus();
    listenOnSocket();
}

bool InstanceChannel::listensOnSocket() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::listenOnBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    if (!bus.registerObject(busObjectPath(), new InstanceBusObject(this),
                            QDBusConnection::ExportScriptableSlots))
        return;
    // Held by a clock of other settings, the name stays theirs; starts for ours come by the socket.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QString::fromLatin1(kApplicationId), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    m_onBus = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!m_onBus)
        bus.unregisterObject(busObjectPath());
}

void InstanceChannel::listenOnSocket()
{
    const QString name = socketFileName(m_instance);
    if (name.isEmpty())
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock gets here, so a socket file already there is one a crashed copy left.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
}

void InstanceChannel::readRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kLongestRequest);
    if (line != kActivateLine && line != kSchedulerLine) {
        socket->abort();
        return;
    }
    socket->write(kReceivedLine);
    socket->flush();
    socket->disconnectFromServer();
    deliver(line == kSchedulerLine ? StartRequest::OpenScheduler : StartRequest::ShowClock);
}

void InstanceChannel::deliver(StartRequest request)
{
    QTimer::singleShot(0, this, [this, request] {
        if (request == StartRequest::OpenScheduler)
            emit schedulerRequested();
        else
            emit activateRequested();
    });
}

bool InstanceChannel::ask(const SingleInstance& instance, StartRequest request)
{
    return askOnBus(instance, request) || askOnSocket(instance, request);
}

#include "InstanceChannel.moc"

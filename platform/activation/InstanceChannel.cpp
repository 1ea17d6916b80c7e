// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/activation/InstanceChannel.h"

#include "platform/activation/ApplicationId.h"
#include "platform/instance/SingleInstance.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/settings/XdgFolders.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
const QString kSchedulerAction = QStringLiteral("scheduler");

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// RequestName's flags and answers.
constexpr uint kAllowReplacement = 0x1;
constexpr uint kReplaceExisting = 0x2;
constexpr uint kDoNotQueue = 0x4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

QString applicationId()
{
    return QString::fromLatin1(kApplicationId);
}

// A call to the bus itself, waiting no longer than a call to the clock.
QDBusMessage callBus(QDBusConnection& bus, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, InstanceChannel::kAnswerTimeoutMs);
}

// Asks for `name`, never waiting in the bus's queue for it. Returns why it was not had, or the empty
// text.
QString requestName(QDBusConnection& bus, const QString& name, uint flags)
{
    const QDBusMessage reply = callBus(bus, QStringLiteral("RequestName"), {name, flags | kDoNotQueue});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the bus did not give the name %1 (%2)").arg(name, reply.errorMessage());
    const uint answer = reply.arguments().value(0).toUInt();
    if (answer != kPrimaryOwner && answer != kAlreadyOwner)
        return QStringLiteral("another program owns the name %1 on the session bus").arg(name);
    return {};
}

} // namespace

// The object at busObjectPath(): the standard interface of a desktop application.
class ApplicationObject : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationObject(InstanceChannel* channel)
        : QObject(channel)
        , m_channel(channel)
    {}

public slots:
    // Brings the clock forward: shown if hidden, raised and focused.
    void Activate([[maybe_unused]] const QVariantMap& platform_data)
    {
        m_channel->deliver(StartRequest::ShowClock);
    }
    // "scheduler": the same, and opens the events list.
    void ActivateAction(const QString& action_name, [[maybe_unused]] const QVariantList& parameter,
                        [[maybe_unused]] const QVariantMap& platform_data)
    {
        if (action_name == kSchedulerAction)
            m_channel->deliver(StartRequest::OpenScheduler);
        else
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("The clock has no action \"%1\"; it has \"%2\".")
                               .arg(action_name.left(kLongestNameShown), kSchedulerAction));
    }
    // The clock opens no files: refused rather than taken as something it is not.
    void Open([[maybe_unused]] const QStringList& uris, [[maybe_unused]] const QVariantMap& platform_data)
    {
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("The clock opens no files."));
    }

private:
    // What of a caller's text an error repeats.
    static constexpr int kLongestNameShown = 64;
    InstanceChannel* m_channel;
};

InstanceChannel::InstanceChannel(const SingleInstance& instance, QObject* parent)
    : QObject(parent)
    , m_instance(instance)
{}

InstanceChannel::~InstanceChannel()
{
    if (m_ownedNames.isEmpty())
        return;
    // Given back without waiting for an answer: the bus takes them back anyway when the process ends,
    // and a message sent now goes out before any later call on the connection.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(busObjectPath());
    for (const QString& name : std::as_const(m_ownedNames)) {
        QDBusMessage release =
            QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ReleaseName"));
        release.setArguments({name});
        bus.send(release);
    }
}

QString InstanceChannel::busObjectPath()
{
    return QStringLiteral("/io/github/quorvinet/Quorvinet");
}

QString InstanceChannel::busName(const SingleInstance& instance)
{
    if (instance.isFor(FileSettingsStore::fileNameIn(defaultConfigHome())))
        return applicationId();
    // A bus name's part may not start with a digit; the key's hash may.
    return applicationId() + QStringLiteral(".Settings_") + instance.keyHash();
}

QString InstanceChannel::listen()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is nothing to answer on, nor anybody to ask: a later start says so.
    if (!bus.isConnected())
        return {};
    if (!bus.registerObject(busObjectPath(), new ApplicationObject(this), QDBusConnection::ExportAllSlots))
        return QStringLiteral("the object %1 cannot be registered on the session bus").arg(busObjectPath());
    const QString own = busName(m_instance);
    const bool usersOwn = own == applicationId();
    // The clock of the user's own settings takes the application id from a clock of other settings
    // that holds it meanwhile; that one lets it go, never the other way round.
    if (const QString problem = requestName(bus, own, usersOwn ? kReplaceExisting : 0); !problem.isEmpty()) {
        bus.unregisterObject(busObjectPath());
        return problem;
    }
    m_ownedNames.append(own);
    // Where the session's settings are elsewhere, the launcher still finds its clock.
    if (!usersOwn && requestName(bus, applicationId(), kAllowReplacement).isEmpty())
        m_ownedNames.append(applicationId());
    return {};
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

QString InstanceChannel::ask(const SingleInstance& instance, StartRequest request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("there is no session bus to reach it by");
    const QString name = busName(instance);
    const bool scheduler = request == StartRequest::OpenScheduler;
    QDBusMessage call = QDBusMessage::createMethodCall(name, busObjectPath(), kInterface,
                                                       scheduler ? QStringLiteral("ActivateAction")
                                                                 : QStringLiteral("Activate"));
    // Never started by the bus for this: the clock is the one running, or none.
    call.setAutoStartService(false);
    if (scheduler)
        call.setArguments({kSchedulerAction, QVariantList(), QVariantMap()});
    else
        call.setArguments({QVariantMap()});
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return QStringLiteral("it has no name on the session bus (%1)").arg(name);
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return QStringLiteral("it did not answer within %1 seconds").arg(kAnswerTimeoutMs / 1000);
    return QStringLiteral("it answered with an error (%1)").arg(reply.errorMessage());
}

#include "InstanceChannel.moc"

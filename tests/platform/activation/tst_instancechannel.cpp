// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/activation/ApplicationId.h"
#include "platform/activation/InstanceChannel.h"
#include "platform/instance/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

// The session bus, the one way a later start reaches the running copy: the request reaches the copy
// that holds the lock for the same settings file, and only that one, through the standard interface
// of a desktop application; without a bus, or with nobody answering, the later start learns why.
class TestInstanceChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void laterStartReachesRunningCopy_data();
    void laterStartReachesRunningCopy();
    void usersOwnSettingsAnswerUnderTheApplicationId();
    void nothingRunsNothingReached();
    void copyOfOtherSettingsIsNotAsked();
    void callsOutsideTheInterfaceAreRefused_data();
    void callsOutsideTheInterfaceAreRefused();

private:
    // The private dbus-daemon started in initTestCase; it serves as the session bus for every case
    // and is stopped in cleanupTestCase.
    QProcess m_bus;
    // Temporary folder that stands in as HOME, and in which the private bus puts its socket.
    QTemporaryDir m_home;
};

namespace {

// Object path and interface that the stranger's calls are addressed to; the channel is expected to
// answer there.
const QString kPath = QStringLiteral("/io/github/quorvinet/Quorvinet");
const QString kInterface = QStringLiteral("org.freedesktop.Application");

// A later start blocks while it waits for the answer, so it asks from a thread of its own while the
// running copy's event loop answers here.
std::future<QString> askFromLaterStart(const QString& settings, StartRequest request)
{
    // std::launch::async forces a new thread, and the lambda captures by value, so the thread
    // keeps its own copies of the path and request. The settings folder doubles as the cache
    // folder and no runtime folder is named, as in RunningCopy, so both sides look for the same
    // lock.
    return std::async(std::launch::async, [=] {
        const QString folder = QFileInfo(settings).absolutePath();
        SingleInstance later(folder, settings, QString(), folder);
        // An empty string means the running copy took the request; otherwise it holds the reason,
        // as nothingRunsNothingReached checks.
        return InstanceChannel::ask(later, request);
    });
}

// Runs the event loop until the later start has its answer; false when it waits for good.
bool waitFor(std::future<QString>& answer)
{
    // Ten seconds at most. Calling get() here instead would block this thread, whose event loop
    // must run for the running copy to answer, so the two would wait on each other.
    const QDeadlineTimer deadline(10000);
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (deadline.hasExpired())
            return false;
        // Processes events for about 5 ms between zero-length checks of the future.
        QTest::qWait(5);
    }
    return true;
}

bool nameOwned(const QString& name)
{
    // Asks the bus daemon itself whether some connection owns the name.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call.setArguments({name});
    // On an error or timeout reply the argument list is empty, so value(0) is invalid and toBool()
    // gives false.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 2000).arguments().value(0).toBool();
}

// A running copy for `settings`, answering on the bus.
struct RunningCopy
{
    explicit RunningCopy(const QString& settings)
        : instance(QFileInfo(settings).absolutePath(), settings, QString(),
                   QFileInfo(settings).absolutePath())
    {}
    // Members are made in declaration order: the channel needs the instance first, and the spies
    // need the channel.
    SingleInstance instance;
    InstanceChannel channel{instance};
    QSignalSpy activate{&channel, &InstanceChannel::activateRequested};
    QSignalSpy openList{&channel, &InstanceChannel::schedulerRequested};
};

} // namespace

void TestInstanceChannel::initTestCase()
{
    // The user's own settings file is found from HOME; every other case uses folders elsewhere.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    // --nofork keeps the daemon a child of this QProcess so terminate() reaches it;
    // --print-address=1 writes its address to standard output, read below.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--address=unix:tmpdir=") + m_home.path(),
                                                QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon cannot be run");
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    // Set before the first call to QDBusConnection::sessionBus() on the next line, so that
    // connection goes to the private daemon and not to the user's own bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestInstanceChannel::cleanupTestCase()
{
    m_bus.terminate();
    // Waits for the daemon to end so it does not outlive the test.
    m_bus.waitForFinished();
}

void TestInstanceChannel::laterStartReachesRunningCopy_data()
{
    QTest::addColumn<bool>("scheduler");
    QTest::newRow("plain start") << false;
    QTest::newRow("--scheduler") << true;
}

void TestInstanceChannel::laterStartReachesRunningCopy()
{
    QFETCH(bool, scheduler);

    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Quorvinet/Quorvinet.conf"));
    RunningCopy running(settings);
    // The lock comes first; listen() returns an empty string once the channel is on the bus.
    QVERIFY(running.instance.acquire());
    QCOMPARE(running.channel.listen(), QString());
    // A clock of other settings than the user's own answers under a name of its settings file.
    const QString name = InstanceChannel::busName(running.instance);
    QVERIFY2(name.startsWith(QLatin1String(kApplicationId) + QLatin1Char('.')), qPrintable(name));
    QVERIFY(nameOwned(name));

    auto answer =
        askFromLaterStart(settings, scheduler ? StartRequest::OpenScheduler : StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QCOMPARE(answer.get(), QString());
    // The signal may arrive after the later start already has its answer, so this retries while
    // events run; a total of exactly 1 shows one request gives one signal.
    QTRY_COMPARE(running.activate.count() + running.openList.count(), 1);
    QCOMPARE(running.openList.count(), scheduler ? 1 : 0);
}

void TestInstanceChannel::usersOwnSettingsAnswerUnderTheApplicationId()
{
    // With XDG_CONFIG_HOME unset in initTestCase, this is where the user's own settings file is
    // looked for, so its copy takes the bare application id as its bus name.
    const QString settings = QDir(m_home.path()).filePath(QStringLiteral(".config/Quorvinet/Quorvinet.conf"));
    RunningCopy running(settings);
    QVERIFY(running.instance.acquire());
    QCOMPARE(InstanceChannel::busName(running.instance), QLatin1String(kApplicationId));
    QCOMPARE(running.channel.listen(), QString());
    QVERIFY(nameOwned(QLatin1String(kApplicationId)));

    auto answer = askFromLaterStart(settings, StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QCOMPARE(answer.get(), QString());
    QTRY_COMPARE(running.activate.count(), 1);
    QCOMPARE(running.openList.count(), 0);
}

void TestInstanceChannel::nothingRunsNothingReached()
{
    QTemporaryDir dir;
    // No running copy here, so no name is owned and the later start must report that.
    auto answer =
        askFromLaterStart(dir.filePath(QStringLiteral("Quorvinet/Quorvinet.conf")), StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    const QString problem = answer.get();
    QVERIFY2(problem.contains(QLatin1String("no name on the session bus")), qPrintable(problem));
}

void TestInstanceChannel::copyOfOtherSettingsIsNotAsked()
{
    QTemporaryDir dir;
    // The folders one and two hold different settings files, so the later start looks for a name
    // nobody owns.
    RunningCopy running(dir.filePath(QStringLiteral("one/Quorvinet.conf")));
    QVERIFY(running.instance.acquire());
    QCOMPARE(running.channel.listen(), QString());
    auto answer =
        askFromLaterStart(dir.filePath(QStringLiteral("two/Quorvinet.conf")), StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QVERIFY(!answer.get().isEmpty());
    // Lets any queued call be delivered before showing that the copy for one was never activated.
    QCoreApplication::processEvents();
    QCOMPARE(running.activate.count(), 0);
}

void TestInstanceChannel::callsOutsideTheInterfaceAreRefused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("error");

    // Each row is a call on the standard interface, its arguments, and the D-Bus error name the
    // channel must reply with.
    QTest::newRow("an action the clock does not have")
        << QStringLiteral("ActivateAction")
        << QVariantList{QStringLiteral("quit"), QVariantList(), QVariantMap()}
        << QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    QTest::newRow("files to open") << QStringLiteral("Open")
                                   << QVariantList{QStringList{QStringLiteral("file:///etc/passwd")},
                                                   QVariantMap()}
                                   << QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
    // A string argument does not match the signature Activate takes, so the call matches no
    // method.
    QTest::newRow("Activate with a text") << QStringLiteral("Activate") << QVariantList{QStringLiteral("now")}
                                          << QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    QTest::newRow("a method of no interface") << QStringLiteral("Shutdown") << QVariantList()
                                              << QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
}

void TestInstanceChannel::callsOutsideTheInterfaceAreRefused()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Quorvinet/Quorvinet.conf"));
    RunningCopy running(settings);
    QVERIFY(running.instance.acquire());
    QCOMPARE(running.channel.listen(), QString());

    // From another program's connection; its call is answered while the event loop runs.
    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    QVERIFY(stranger.isConnected());
    QDBusMessage call =
        QDBusMessage::createMethodCall(InstanceChannel::busName(running.instance), kPath, kInterface, method);
    call.setArguments(arguments);
    // BlockWithGui runs the event loop while it waits, so the channel in this same process can
    // answer; plain Block would only end at the 5000 ms timeout.
    const QDBusMessage reply = stranger.call(call, QDBus::BlockWithGui, 5000);
    // Dropped before the checks, so a failed check still frees the name "stranger" for the next
    // row.
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), error);
    QCoreApplication::processEvents();
    // A refused call must emit neither signal.
    QCOMPARE(running.activate.count() + running.openList.count(), 0);

    // And the channel still answers its own afterwards.
    auto answer = askFromLaterStart(settings, StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QCOMPARE(answer.get(), QString());
    QTRY_COMPARE(running.activate.count(), 1);
}

// Runs the tests under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"

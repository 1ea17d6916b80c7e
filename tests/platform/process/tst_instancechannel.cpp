// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/InstanceChannel.h"
#include "platform/process/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <sys/stat.h>

// The local socket, which a later start uses where it finds no session bus: the request reaches the
// copy that holds the lock for the same settings file, and only that one.
class TestInstanceChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterStartReachesRunningCopy_data();
    void laterStartReachesRunningCopy();
    void nothingRunsNothingReached();
    void copyOfOtherSettingsIsNotAsked();
    void strangerOnTheSocketIsIgnored();
};

namespace {

// A later start blocks while it waits for the answer, so it asks from a thread of its own while the
// running copy's event loop answers here.
std::future<bool> askFromLaterStart(const QString& settings, const QString& runtime, StartRequest request)
{
    return std::async(std::launch::async, [=] {
        SingleInstance later(QFileInfo(settings).absolutePath(), settings, runtime, runtime);
        return InstanceChannel::ask(later, request);
    });
}

// Runs the event loop until the later start has its answer; false when it waits for good.
bool waitFor(std::future<bool>& answer)
{
    const QDeadlineTimer deadline(5000);
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace

void TestInstanceChannel::initTestCase()
{
    // No session bus: these cases are about the socket.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvinet-test-bus");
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
    SingleInstance running(QFileInfo(settings).absolutePath(), settings, dir.path(), dir.path());
    QVERIFY(running.acquire());
    InstanceChannel channel(running);
    QSignalSpy activate(&channel, &InstanceChannel::activateRequested);
    QSignalSpy openList(&channel, &InstanceChannel::schedulerRequested);
    channel.listen();
    QVERIFY(channel.listensOnSocket());
    QVERIFY(!channel.listensOnBus());
    // No one else may reach it through the socket.
    struct stat socket = {};
    QCOMPARE(::stat(QFile::encodeName(InstanceChannel::socketFileName(running)).constData(), &socket), 0);
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_mode & 077, mode_t(0));

    auto answer = askFromLaterStart(settings, dir.path(),
                                    scheduler ? StartRequest::OpenScheduler : StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QVERIFY(answer.get());
    QTRY_COMPARE(activate.count() + openList.count(), 1);
    QCOMPARE(openList.count(), scheduler ? 1 : 0);
}

void TestInstanceChannel::nothingRunsNothingReached()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Quorvinet/Quorvinet.conf"));
    auto answer = askFromLaterStart(settings, dir.path(), StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QVERIFY(!answer.get());
}

void TestInstanceChannel::copyOfOtherSettingsIsNotAsked()
{
    QTemporaryDir dir;
    SingleInstance running(dir.filePath(QStringLiteral("one")),
                           dir.filePath(QStringLiteral("one/Quorvinet.conf")), dir.path(), dir.path());
    QVERIFY(running.acquire());
    InstanceChannel channel(running);
    QSignalSpy activate(&channel, &InstanceChannel::activateRequested);
    channel.listen();
    auto answer = askFromLaterStart(dir.filePath(QStringLiteral("two/Quorvinet.conf")), dir.path(),
                                    StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QVERIFY(!answer.get());
    QCoreApplication::processEvents();
    QCOMPARE(activate.count(), 0);
}

void TestInstanceChannel::strangerOnTheSocketIsIgnored()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Quorvinet/Quorvinet.conf"));
    SingleInstance running(QFileInfo(settings).absolutePath(), settings, dir.path(), dir.path());
    QVERIFY(running.acquire());
    InstanceChannel channel(running);
    QSignalSpy activate(&channel, &InstanceChannel::activateRequested);
    QSignalSpy openList(&channel, &InstanceChannel::schedulerRequested);
    channel.listen();
    auto stranger = std::async(std::launch::async, [name = InstanceChannel::socketFileName(running)] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000))
            return false;
        socket.write("shutdown\n");
        socket.waitForBytesWritten(2000);
        // Dropped without an answer.
        return !socket.waitForReadyRead(2000) || socket.readAll().isEmpty();
    });
    QVERIFY(waitFor(stranger));
    QVERIFY(stranger.get());
    // And the channel still answers its own afterwards.
    auto answer = askFromLaterStart(settings, dir.path(), StartRequest::ShowClock);
    QVERIFY(waitFor(answer));
    QVERIFY(answer.get());
    QTRY_COMPARE(activate.count(), 1);
    QCOMPARE(openList.count(), 0);
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"

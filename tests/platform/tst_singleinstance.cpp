/*
 * Checks that SingleInstance lets only one copy run per directory. acquire() fails while another
 * SingleInstance or a plain QLockFile holds the lock there. It takes over a lock file that no
 * running copy holds, still succeeds with a problem() text naming the path when no lock file can
 * be made, and creates a missing directory. Each case uses a fresh QTemporaryDir, and a throwaway
 * SingleInstance serves only to learn lockFileName().
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedWhileFirstRuns();
    void lockOfEarlierVersionStillRefuses();
    void lockNoRunningCopyHoldsIsTakenOver_data();
    void lockNoRunningCopyHoldsIsTakenOver();
    void noLockPossibleStillRuns();
    void missingDirectoryIsCreated();
};

void TestSingleInstance::secondInstanceIsRefusedWhileFirstRuns()
{
    QTemporaryDir dir;
    {
        // Scoped so that first is destroyed at the closing brace and gives up the lock, which next
        // then needs.
        SingleInstance first(dir.path());
        QVERIFY(first.acquire());
        SingleInstance second(dir.path());
        QVERIFY(!second.acquire());
        // Being refused because another copy runs is not a problem: problem() stays empty.
        QVERIFY(second.problem().isEmpty());
    }
    // Once the first has ended, the next start runs.
    SingleInstance next(dir.path());
    QVERIFY(next.acquire());
}

void TestSingleInstance::lockOfEarlierVersionStillRefuses()
{
    // An earlier version, still running, holds its lock through QLockFile.
    QTemporaryDir dir;
    // The QLockFile writes its own content into the same file name, so acquire() must recognise a
    // lock taken that way.
    QLockFile earlier(SingleInstance(dir.path()).lockFileName());
    // A timeout of 0 tries once and does not wait.
    QVERIFY(earlier.tryLock(0));
    SingleInstance next(dir.path());
    QVERIFY(!next.acquire());
}

void TestSingleInstance::lockNoRunningCopyHoldsIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");

    // A process that has ended stands in for a clock that crashed while holding the lock.
    QProcess gone;
    // The process exits at once, so the pid read between start and finish names a process that has
    // ended.
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const QByteArray ended = QByteArray::number(gone.processId());
    gone.waitForFinished();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());

    // Each row writes a pid, a name and a host, one per line, then a file mode; every row must be
    // taken over.
    QTest::newRow("crashed run") << ended + "\nquorvinet\n" + host + "\n" << 0644;
    QTest::newRow("empty") << QByteArray() << 0644;
    QTest::newRow("garbage") << QByteArray("\xff\xfe garbage") << 0644;
    // This test's own pid, but under another host name, so it cannot be checked from here.
    QTest::newRow("another machine, running there") << self + "\nquorvinet\nanother-" + host + "\n" << 0644;
    QTest::newRow("names a running process that holds nothing") << self + "\nquorvinet\n" + host + "\n"
                                                                << 0644;
    // Mode 0 grants no read or write permission.
    QTest::newRow("unreadable") << QByteArray("1\n") << 0;
}

void TestSingleInstance::lockNoRunningCopyHoldsIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString path = SingleInstance(dir.path()).lockFileName();
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(content);
    stale.close();
    // The mode is set after writing, since a file of mode 0 could not be written.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    SingleInstance next(dir.path());
    QVERIFY(next.acquire());
    // On failure the message shows what problem() said.
    QVERIFY2(next.problem().isEmpty(), qPrintable(next.problem()));
    // And the one that took it over now keeps a further start out.
    SingleInstance third(dir.path());
    // The third start is refused, which shows that next really holds the lock.
    QVERIFY(!third.acquire());
}

void TestSingleInstance::noLockPossibleStillRuns()
{
    QTemporaryDir dir;
    // A directory at the lock file's path means no lock file can be made there; acquire() still
    // returns true, and problem() names the path.
    QVERIFY(QDir().mkpath(SingleInstance(dir.path()).lockFileName()));
    SingleInstance instance(dir.path());
    QVERIFY(instance.acquire());
    QVERIFY(instance.problem().contains(instance.lockFileName()));
}

void TestSingleInstance::missingDirectoryIsCreated()
{
    QTemporaryDir dir;
    // Two directory levels that do not exist yet.
    const QString nested = dir.filePath(QStringLiteral("a/Quorvinet"));
    SingleInstance instance(nested);
    QVERIFY(instance.acquire());
    QVERIFY(QFile::exists(instance.lockFileName()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedWhileFirstRuns();
    void lockOfCrashedRunIsTakenOver();
    void missingDirectoryIsCreated();
};

void TestSingleInstance::secondInstanceIsRefusedWhileFirstRuns()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QVERIFY(first.acquire());
    SingleInstance second(dir.path());
    QVERIFY(!second.acquire());
}

void TestSingleInstance::lockOfCrashedRunIsTakenOver()
{
    QTemporaryDir dir;
    // A process that has ended stands in for a clock that crashed while holding the lock.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());

    SingleInstance probe(dir.path());
    QFile stale(probe.lockFileName());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                QSysInfo::machineHostName().toUtf8() + '\n');
    stale.close();

    SingleInstance next(dir.path());
    QVERIFY(next.acquire());
}

void TestSingleInstance::missingDirectoryIsCreated()
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/Quorvinet"));
    SingleInstance instance(nested);
    QVERIFY(instance.acquire());
    QVERIFY(QFile::exists(instance.lockFileName()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

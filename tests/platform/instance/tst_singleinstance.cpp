// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsOrdinaryUser.h"
#include "platform/instance/SingleInstance.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/settings/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

// Name of the settings file used by the cases that build their paths from a single temporary
// folder.
const QString kSettingsName = QStringLiteral("Quorvinet.conf");

// True when chmod succeeds.
bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A settings folder, a runtime folder and a cache folder, all under one temporary folder.
struct Places
{
    // Declared first, so root exists when the paths below are built from it. The cache folder
    // itself is not made: the cases check that SingleInstance makes it, or refuses what stands
    // there.
    QTemporaryDir root;
    QString configFolder = root.filePath(QStringLiteral("config"));
    QString settingsFolder = root.filePath(QStringLiteral("config/Quorvinet"));
    QString settingsFile = root.filePath(QStringLiteral("config/Quorvinet/Quorvinet.conf"));
    QString runtime = root.filePath(QStringLiteral("runtime"));
    QString cacheHome = root.filePath(QStringLiteral("cache"));
    QString cache = root.filePath(QStringLiteral("cache/Quorvinet"));

    Places()
    {
        QDir().mkpath(configFolder);
        QDir().mkpath(runtime);
        QDir().mkpath(cacheHome);
        // The runtime folder starts out private to the user; lockLivesWhereItCan sets its mode
        // again for each row.
        setMode(runtime, 0700);
    }
    // The destructor body runs before root is destroyed, so the modes are restored in time for
    // QTemporaryDir to delete the tree.
    ~Places()
    {
        // Folders made read-only by a case are opened again, so that they can be removed.
        for (const QString& folder : {configFolder, settingsFolder, runtime, cache})
            setMode(folder, 0755);
    }
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedWhileFirstRuns();
    void lockOfEarlierVersionStillRefuses();
    void lockNoRunningCopyHoldsIsTakenOver_data();
    void lockNoRunningCopyHoldsIsTakenOver();
    void missingDirectoryIsCreated();
    void lockLivesWhereItCan_data();
    void lockLivesWhereItCan();
    void unfitCacheFolderIsRefused_data();
    void unfitCacheFolderIsRefused();
    void keyNamesTheSettingsFileNotItsSpelling();
    void userLockLivesInTheConfigHome();
    void lockGoesInTheSettingsFolderItIsGiven();
};

// The inner scope ends the first copy, which must give up its lock.
void TestSingleInstance::secondInstanceIsRefusedWhileFirstRuns()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(kSettingsName);
    {
        SingleInstance first(dir.path(), settings, dir.path(), dir.path());
        QVERIFY(first.acquire());
        SingleInstance second(dir.path(), settings, dir.path(), dir.path());
        QVERIFY(!second.acquire());
        // A copy already running is not a problem: acquire() is false and problem() stays empty.
        QVERIFY(second.problem().isEmpty());
    }
    // Once the first has ended, the next start runs.
    SingleInstance next(dir.path(), settings, dir.path(), dir.path());
    QVERIFY(next.acquire());
}

void TestSingleInstance::lockOfEarlierVersionStillRefuses()
{
    // An earlier version, still running, holds its lock through QLockFile.
    QTemporaryDir dir;
    const QString settings = dir.filePath(kSettingsName);
    // The temporary SingleInstance only supplies the lock's path; tryLock(0) does not wait.
    QLockFile earlier(SingleInstance(dir.path(), settings, dir.path(), dir.path()).besideLockFileName());
    QVERIFY(earlier.tryLock(0));
    SingleInstance next(dir.path(), settings, dir.path(), dir.path());
    QVERIFY(!next.acquire());
}

void TestSingleInstance::lockNoRunningCopyHoldsIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");

    // A process that has ended stands in for a clock that crashed while holding the lock.
    QProcess gone;
    // "true" ends at once, so once it has finished its process id belongs to no running process.
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const QByteArray ended = QByteArray::number(gone.processId());
    gone.waitForFinished();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());

    // Rows with content follow QLockFile's layout: process id, application name, host name, one
    // per line.
    QTest::newRow("crashed run") << ended + "\nquorvinet\n" + host + "\n" << 0644;
    QTest::newRow("empty") << QByteArray() << 0644;
    QTest::newRow("garbage") << QByteArray("\xff\xfe garbage") << 0644;
    // Names this running process, but with a host name other than this machine's.
    QTest::newRow("another machine, running there") << self + "\nquorvinet\nanother-" + host + "\n" << 0644;
    QTest::newRow("names a running process that holds nothing") << self + "\nquorvinet\n" + host + "\n"
                                                                << 0644;
    // Mode 0 makes the stale lock unreadable.
    QTest::newRow("unreadable") << QByteArray("1\n") << 0;
}

void TestSingleInstance::lockNoRunningCopyHoldsIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);

    AsOrdinaryUser user;
    QTemporaryDir dir;
    const QString settings = dir.filePath(kSettingsName);
    const QString path = SingleInstance(dir.path(), settings, dir.path(), dir.path()).besideLockFileName();
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(content);
    stale.close();
    // The stale file is given the row's mode only after it has been written.
    QVERIFY(setMode(path, mode_t(mode)));

    SingleInstance next(dir.path(), settings, dir.path(), dir.path());
    QVERIFY(next.acquire());
    QVERIFY2(next.problem().isEmpty(), qPrintable(next.problem()));
    // The stale lock is taken over in place, not set aside for a lock elsewhere.
    QCOMPARE(next.lockFileName(), path);
    // And the one that took it over now keeps a further start out.
    SingleInstance third(dir.path(), settings, dir.path(), dir.path());
    QVERIFY(!third.acquire());
}

// Only the temporary folder exists; acquire() must make a/Quorvinet before it can put the lock
// beside the settings file.
void TestSingleInstance::missingDirectoryIsCreated()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("a/Quorvinet/Quorvinet.conf"));
    SingleInstance instance(QFileInfo(settings).absolutePath(), settings, dir.path(), dir.path());
    QVERIFY(instance.acquire());
    // Beside the settings file the lock has a fixed name; elsewhere it is named after keyName().
    QCOMPARE(instance.lockFileName(), dir.filePath(QStringLiteral("a/Quorvinet/quorvinet-instance.lock")));
    QVERIFY(QFile::exists(instance.lockFileName()));
}

// How the settings folder is spoiled before the lock is asked for.
enum class Setup
{
    Writable,
    ReadOnlyFolder,
    FolderCannotBeMade,
    LockPlaceTaken
};
// Where the lock is expected to end up.
enum class Place
{
    Beside,
    Runtime,
    PrivateCache
};

void TestSingleInstance::lockLivesWhereItCan_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("runtimeNamed");
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<Place>("place");

    // The settings folder comes first. When it cannot hold the lock, the runtime folder is used;
    // when that is not named or others may write it, the private cache folder is used.
    QTest::newRow("writable settings folder") << Setup::Writable << true << 0700 << Place::Beside;
    QTest::newRow("read-only settings folder") << Setup::ReadOnlyFolder << true << 0700 << Place::Runtime;
    QTest::newRow("settings folder that cannot be made")
        << Setup::FolderCannotBeMade << true << 0700 << Place::Runtime;
    QTest::newRow("a folder in the lock's place") << Setup::LockPlaceTaken << true << 0700 << Place::Runtime;
    QTest::newRow("read-only, no runtime folder named")
        << Setup::ReadOnlyFolder << false << 0700 << Place::PrivateCache;
    QTest::newRow("read-only, runtime folder others may write")
        << Setup::ReadOnlyFolder << true << 0777 << Place::PrivateCache;
}

void TestSingleInstance::lockLivesWhereItCan()
{
    QFETCH(Setup, setup);
    QFETCH(bool, runtimeNamed);
    QFETCH(int, runtimeMode);
    QFETCH(Place, place);

    AsOrdinaryUser user;
    Places places;
    switch (setup) {
    case Setup::Writable:
        break;
    case Setup::ReadOnlyFolder:
        // Made, then made read-only, so the folder exists but no lock file can be created in it.
        QVERIFY(QDir().mkpath(places.settingsFolder));
        QVERIFY(setMode(places.settingsFolder, 0555));
        break;
    case Setup::FolderCannotBeMade:
        // The parent is read-only, so the settings folder cannot be created.
        QVERIFY(setMode(places.configFolder, 0555));
        break;
    case Setup::LockPlaceTaken:
        // A folder stands where the lock file would go, so no file can be made there.
        QVERIFY(
            QDir().mkpath(QDir(places.settingsFolder).filePath(QStringLiteral("quorvinet-instance.lock"))));
        break;
    }
    QVERIFY(setMode(places.runtime, mode_t(runtimeMode)));
    // An empty string stands for no runtime folder named.
    const QString runtime = runtimeNamed ? places.runtime : QString();

    SingleInstance first(places.settingsFolder, places.settingsFile, runtime, places.cache);
    QVERIFY(first.acquire());
    QVERIFY2(first.problem().isEmpty(), qPrintable(first.problem()));
    // Outside the settings folder the lock carries the key, so copies for different settings files
    // sharing one runtime or cache folder get different locks.
    const QString lockName = first.keyName() + QStringLiteral(".lock");
    switch (place) {
    case Place::Beside:
        QCOMPARE(first.lockFileName(), first.besideLockFileName());
        break;
    case Place::Runtime:
        QCOMPARE(first.lockFileName(), QDir(places.runtime).filePath(lockName));
        break;
    case Place::PrivateCache: {
        QCOMPARE(first.lockFileName(), QDir(places.cache).filePath(lockName));
        // lstat does not follow a link, so the check is on the cache path itself. Masking with
        // 07777 drops the file-type bits and leaves exactly the permission bits, which must be
        // 0700.
        struct stat folder = {};
        QCOMPARE(::lstat(QFile::encodeName(places.cache).constData(), &folder), 0);
        QCOMPARE(folder.st_uid, ::geteuid());
        QCOMPARE(folder.st_mode & 07777, mode_t(0700));
        break;
    }
    }
    // Whatever the place, the lock is a regular file.
    QVERIFY(QFileInfo(first.lockFileName()).isFile());
    // The next start for the same settings finds the same lock, whatever the folders allow.
    SingleInstance second(places.settingsFolder, places.settingsFile, runtime, places.cache);
    QVERIFY(!second.acquire());
    QCOMPARE(second.lockFileName(), first.lockFileName());
}

void TestSingleInstance::unfitCacheFolderIsRefused_data()
{
    // kind picks what stands at the cache path; says is the phrase expected right after that path
    // in problem().
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");

    QTest::newRow("owned by another user")
        << QStringLiteral("foreign") << QStringLiteral("belongs to another user");
    QTest::newRow("mode 777") << QStringLiteral("open") << QStringLiteral("may be written by other users");
    QTest::newRow("a link to a folder") << QStringLiteral("link") << QStringLiteral("is a symbolic link");
    QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("is not a folder");
}

void TestSingleInstance::unfitCacheFolderIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);

    AsOrdinaryUser user;
    Places places;
    QVERIFY(QDir().mkpath(places.settingsFolder));
    // A read-only settings folder and no runtime folder leave the cache folder as the only place
    // for the lock.
    QVERIFY(setMode(places.settingsFolder, 0555));
    const QString folder = places.cache;
    if (kind == QLatin1String("foreign")) {
        // Made elsewhere, moved into place, and only then given to root.
        const QString made = places.root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(made));
        QVERIFY(setMode(made, 0700));
        QVERIFY(QFile::rename(made, folder));
        if (!AsOrdinaryUser::asRoot(
                [&] { return ::chown(QFile::encodeName(folder).constData(), 0, 0) == 0; }))
            QSKIP("only root can give a folder to another user");
    } else if (kind == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(setMode(folder, 0777));
    } else if (kind == QLatin1String("link")) {
        // The cache path becomes a symbolic link to the runtime folder.
        QVERIFY(QFile::link(places.runtime, folder));
    } else {
        // Opening for writing creates an empty file at the cache path.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    SingleInstance instance(places.settingsFolder, places.settingsFile, QString(), places.cache);
    // Better a clock than none: it runs, and says why no lock could be had.
    QVERIFY(instance.acquire());
    // Without a lock the file name is empty.
    QVERIFY(instance.lockFileName().isEmpty());
    const QString problem = instance.problem();
    QVERIFY2(problem.contains(folder + QLatin1Char(' ') + says), qPrintable(problem));
    // Nothing was put into the folder that was refused.
    if (kind != QLatin1String("file"))
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    // Why the settings folder could not hold the lock: it cannot be written.
    QVERIFY2(problem.contains(QStringLiteral("the folder %1 cannot be written (").arg(places.settingsFolder)),
             qPrintable(problem));
    // The settings folder exists and is only read-only, so the reason given must not be a missing
    // file.
    QVERIFY2(!problem.contains(QStringLiteral("No such file")), qPrintable(problem));
    // Only the owner or root can change the mode, so ownership goes back to let Places restore it
    // and the folder be removed.
    if (kind == QLatin1String("foreign"))
        AsOrdinaryUser::asRoot(
            [&] { return ::chown(QFile::encodeName(folder).constData(), ::geteuid(), ::getegid()) == 0; });
}

void TestSingleInstance::keyNamesTheSettingsFileNotItsSpelling()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("link"))));
    // Builds a SingleInstance for a path under the temporary folder and returns its key name.
    const auto keyOf = [&](const QString& relative) {
        const QString settings = dir.filePath(relative);
        return SingleInstance(QFileInfo(settings).absolutePath(), settings, dir.path(), dir.path()).keyName();
    };
    const QString key = keyOf(QStringLiteral("a/Quorvinet/Quorvinet.conf"));
    QVERIFY(key.startsWith(QStringLiteral("quorvinet-")));
    // Through the link, and with . and .. segments, the key is the same; a file in another folder
    // gets another key.
    QCOMPARE(keyOf(QStringLiteral("link/Quorvinet/Quorvinet.conf")), key);
    QCOMPARE(keyOf(QStringLiteral("a/../a/./Quorvinet/Quorvinet.conf")), key);
    QVERIFY(keyOf(QStringLiteral("b/Quorvinet/Quorvinet.conf")) != key);
    const QString real = dir.filePath(QStringLiteral("a/Quorvinet/Quorvinet.conf"));
    const SingleInstance instance(QFileInfo(real).absolutePath(), real, dir.path(), dir.path());
    // isFor compares the same way, following links and .. segments.
    QVERIFY(instance.isFor(dir.filePath(QStringLiteral("link/Quorvinet/../Quorvinet/Quorvinet.conf"))));
    QVERIFY(!instance.isFor(dir.filePath(QStringLiteral("b/Quorvinet/Quorvinet.conf"))));
    // Once the folder is made, the key stays what it was.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a/Quorvinet"))));
    QCOMPARE(keyOf(QStringLiteral("link/Quorvinet/Quorvinet.conf")), key);
}

void TestSingleInstance::userLockLivesInTheConfigHome()
{
    QTemporaryDir dir;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Puts both variables back when the case ends, unsetting them where they were null before.
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, value] :
             {std::pair{"XDG_CONFIG_HOME", config}, {"XDG_RUNTIME_DIR", runtime}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    });
    // Through a link, so that the key is seen to be the resolved path of the settings file.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("real"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    // configHome() keeps the link's spelling and does not resolve it.
    QCOMPARE(configHome(), dir.filePath(QStringLiteral("config/Quorvinet")));

    SingleInstance first = SingleInstance::forSettingsFile(FileSettingsStore::defaultFileName());
    // The beside lock keeps the spelling of the settings folder; settingsKey() below resolves the
    // link.
    QCOMPARE(first.besideLockFileName(),
             dir.filePath(QStringLiteral("config/Quorvinet/quorvinet-instance.lock")));
    QCOMPARE(first.settingsKey(), QFileInfo(dir.filePath(QStringLiteral("real"))).canonicalFilePath() +
                                      "/Quorvinet/Quorvinet.conf");
    QVERIFY(first.acquire());
    QCOMPARE(first.lockFileName(), first.besideLockFileName());
    // Through the link, the lock file is really in the folder named real.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("real/Quorvinet/quorvinet-instance.lock"))).isFile());
    SingleInstance second = SingleInstance::forSettingsFile(FileSettingsStore::defaultFileName());
    QVERIFY(!second.acquire());
    // A second start builds the same key and is refused.
    QCOMPARE(second.keyName(), first.keyName());
}

void TestSingleInstance::lockGoesInTheSettingsFolderItIsGiven()
{
    // The folder is not worked out from the settings file's name.
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("elsewhere/Quorvinet.conf"));
    const QString folder = dir.filePath(QStringLiteral("settings"));
    // The settings folder given here is not the settings file's own folder.
    SingleInstance instance(folder, settings, dir.path(), dir.path());
    QVERIFY(instance.acquire());
    QCOMPARE(instance.lockFileName(), QDir(folder).filePath(QStringLiteral("quorvinet-instance.lock")));
    // Nothing is made for the settings file's own folder.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
    // The key is still the settings file's.
    QCOMPARE(instance.keyName(),
             SingleInstance(dir.filePath(QStringLiteral("elsewhere")), settings, dir.path(), dir.path())
                 .keyName());
    // The same settings folder with another settings file in it gives another key.
    QVERIFY(instance.keyName() != SingleInstance(folder,
                                                 QDir(folder).filePath(QStringLiteral("Quorvinet.conf")),
                                                 dir.path(), dir.path())
                                      .keyName());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsOrdinaryUser.h"
#include "FullDisk.h"
#include "platform/settings/DurableFile.h"
#include "platform/settings/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// The file on its own, in a temporary folder: bytes in, bytes out, whatever the bytes mean.
class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and gives it a fresh m_dir, so no case sees files that an earlier one
    // left.
    void init();
    void cleanup();
    void readsWholeAndMissingReadsEmpty();
    void unchangedBytesAreNotWritten();
    void missingFoldersAreMade();
    void oddFilesAreLeftAlone_data();
    void oddFilesAreLeftAlone();
    void symlinkStaysAndItsTargetGetsTheBytes();
    void ownerAndModeAreKept();
    void whatTheUserMayNotWriteIsLeftAlone_data();
    void whatTheUserMayNotWriteIsLeftAlone();
    void fullDiskChangesNothingAndLeavesNothing();
    void lockLeftBehindNeverStalls_data();
    void lockLeftBehindNeverStalls();
    void lockHeldByRunningProcessFailsTheChange();
    void strayTemporariesAreClearedAtStart();
    void savesKilledMidwayLeaveAWholeFile();
    void newFileIsNeverMadeOverAnother();
    void changeByAnotherProgramMeanwhileIsNotUndone_data();
    void changeByAnotherProgramMeanwhileIsNotUndone();
    void startCheckReadsAndWritesNoneOfTheBytes();

private:
    // One temporary folder for the whole test object; only m_dir inside it is made again and
    // removed around each test.
    QTemporaryDir m_root;
    QString m_dir;

    // The file under test, which lies inside m_dir so that a case can remove or replace the folder
    // itself.
    QString path() const { return m_dir + QStringLiteral("/data.conf"); }
    void writeFile(const QByteArray& bytes);
    QByteArray readFile() const;
};

namespace {

// An update function that ignores the bytes it is given and always returns the same fixed bytes.
std::function<QByteArray(const QByteArray&)> becomes(const QByteArray& bytes)
{
    return [bytes](const QByteArray&) {
        return bytes;
    };
}

// Bytes this process has read and written through system calls so far (/proc/self/io).
QPair<qint64, qint64> bytesReadAndWritten()
{
    // The rchar and wchar counters of /proc/self/io count the bytes passed through read and write
    // calls, whether or not the disk was touched; each stays -1 when the file cannot be opened or
    // its line is missing.
    QFile io(QStringLiteral("/proc/self/io"));
    qint64 read = -1;
    qint64 written = -1;
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n')) {
            // sliced(7) skips the seven characters of "rchar: " and of "wchar: ".
            if (line.startsWith("rchar: "))
                read = line.sliced(7).toLongLong();
            else if (line.startsWith("wchar: "))
                written = line.sliced(7).toLongLong();
        }
    }
    return {read, written};
}

bool giveTo(const QString& path, uid_t user, gid_t group)
{
    // lchown changes the owner of a symbolic link itself rather than the owner of its target.
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

} // namespace

void TestDurableFile::init()
{
    QVERIFY(m_root.isValid());
    // An ordinary user, in the cases that take one's rights, must reach the folder.
    QVERIFY(QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther));
    // A subfolder, so that cases can remove it or put a plain file in its place.
    m_dir = m_root.path() + QStringLiteral("/Quorvinet");
    QVERIFY(QDir().mkpath(m_dir));
}

void TestDurableFile::cleanup()
{
    // The folder gets its owner's rights back first, because a case may leave it read-only and
    // removeRecursively could then fail; QFile::remove covers the case where m_dir is a plain
    // file.
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(m_dir).removeRecursively();
    QFile::remove(m_dir);
}

void TestDurableFile::writeFile(const QByteArray& bytes)
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count makes a short write fail the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestDurableFile::readFile() const
{
    QFile file(path());
    // A missing or unopenable file reads as no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestDurableFile::readsWholeAndMissingReadsEmpty()
{
    DurableFile file(path());
    QByteArray bytes = "stale";
    // An empty problem string means success; a missing file reads as no bytes and also clears the
    // stale contents of the buffer.
    QCOMPARE(file.read(bytes), QString());
    QCOMPARE(bytes, QByteArray());

    // Larger than one read of the file, with every byte value and no line end at the end.
    QByteArray written;
    // 70000 bytes cycle through all 256 values, and the last byte, 69999 % 256 = 111, is not a
    // line end (10).
    for (int i = 0; i < 70000; ++i)
        written += char(i % 256);
    writeFile(written);
    QCOMPARE(file.read(bytes), QString());
    QCOMPARE(bytes, written);

    // update hands the current bytes to the function and writes what it returns, with \r\n kept as
    // it is.
    QVERIFY(file.update([](const QByteArray& before) { return before + "\r\nmore"; }).succeeded());
    QCOMPARE(readFile(), written + "\r\nmore");
}

void TestDurableFile::unchangedBytesAreNotWritten()
{
    writeFile("same\n");
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &before), 0);
    DurableFile file(path());
    // Returning the same bytes writes nothing, so the inode stays the same.
    QVERIFY(file.update([](const QByteArray& bytes) { return bytes; }).succeeded());
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);

    // A change is a new file renamed over the old one, never a rewrite in place.
    QVERIFY(file.update(becomes("other\n")).succeeded());
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(readFile(), QByteArray("other\n"));
}

void TestDurableFile::missingFoldersAreMade()
{
    // Removing m_dir makes update create m_dir, a and b on its way to the file.
    QVERIFY(QDir(m_dir).removeRecursively());
    const QString deep = m_dir + QStringLiteral("/a/b/data.conf");
    QVERIFY(DurableFile(deep).update(becomes("x=1\n")).succeeded());
    QFile file(deep);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x=1\n"));

    // A file where a folder must go is not a folder.
    QVERIFY(makeFolders(m_dir + QStringLiteral("/a/b")).isEmpty());
    QVERIFY(!makeFolders(deep + QStringLiteral("/c")).isEmpty());
}

void TestDurableFile::oddFilesAreLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    // Whether it is the reading that fails, after which nothing is written.
    QTest::addColumn<bool>("unreadable");

    // FIFO, directory and device fail at the read. A plain file in place of the folder, and a
    // dangling link, fail later without being unreadable.
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("symbolic link to a FIFO") << "link to fifo" << true;
    QTest::newRow("directory") << "directory" << true;
    QTest::newRow("file in place of the directory") << "file for directory" << false;
    QTest::newRow("dangling symbolic link") << "dangling link" << false;
    QTest::newRow("symbolic link to a device") << "link to device" << true;
    QTest::newRow("device") << "device" << true;
}

void TestDurableFile::oddFilesAreLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(bool, unreadable);

    const QByteArray name = QFile::encodeName(path());
    const QString fifo = m_root.filePath(QStringLiteral("fifo"));
    const QString nowhere = m_root.filePath(QStringLiteral("nowhere"));
    // m_root outlives each row, so the FIFO made by an earlier row is removed here.
    QFile::remove(fifo);
    if (kind == u"fifo") {
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"link to fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path()));
    } else if (kind == u"directory") {
        QVERIFY(QDir().mkpath(path()));
    } else if (kind == u"file for directory") {
        QVERIFY(QDir(m_dir).removeRecursively());
        QFile placeholder(m_dir);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
    } else if (kind == u"dangling link") {
        QVERIFY(QFile::link(nowhere, path()));
    } else if (kind == u"link to device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path()));
    } else if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        QSKIP("only root may make a device");
    }
    struct stat before = {};
    // With a file in place of m_dir, lstat fails because the path is not a directory, so both stat
    // structures stay zeroed and still compare equal.
    QCOMPARE(lstat(name.constData(), &before) == 0, kind != u"file for directory");

    DurableFile file(path());
    QByteArray bytes;
    // A read that opened a FIFO would wait here until the test times out.
    const QString problem = file.read(bytes);
    QVERIFY(bytes.isEmpty());
    // Only the dangling link reads without a problem, as an empty file, in the same way as a
    // missing file.
    QCOMPARE(problem.isEmpty(), kind == u"dangling link");
    const DurableFile::Outcome changed = file.update(becomes("x=1\n"));
    QVERIFY(!changed.succeeded());
    QCOMPARE(changed.unreadable, unreadable);
    // prepare gives the same verdict as update, without being asked for any bytes.
    const DurableFile::Outcome prepared = file.prepare();
    QVERIFY(!prepared.succeeded());
    QCOMPARE(prepared.unreadable, unreadable);

    struct stat after = {};
    QCOMPARE(lstat(name.constData(), &after) == 0, kind != u"file for directory");
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    // Writing through the dangling link must not create its target.
    QVERIFY(!QFileInfo(nowhere).exists());
    if (kind == u"link to device")
        QCOMPARE(QFileInfo(path()).symLinkTarget(), QStringLiteral("/dev/null"));
    // No temporary file with a saving suffix may remain, where the folder still exists.
    if (QFileInfo(m_dir).isDir())
        QCOMPARE(QDir(m_dir).entryList({"*.saving-*"}, QDir::AllEntries | QDir::System), QStringList());
}

void TestDurableFile::symlinkStaysAndItsTargetGetsTheBytes()
{
    const QString target = m_root.filePath(QStringLiteral("synced.conf"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Options]\nLeft=1\n");
    file.close();
    // The target gets mode 0600, which must survive the save.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::link(target, path()));

    DurableFile durable(path());
    QVERIFY(durable.prepare().succeeded());
    QVERIFY(durable.update(becomes("[Options]\nLeft=300\n")).succeeded());
    // The link still points to the same target; the bytes went into the target, not over the link.
    QCOMPARE(QFileInfo(path()).symLinkTarget(), target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Options]\nLeft=300\n"));
    struct stat st = {};
    QCOMPARE(stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    // The temporary file was made beside the target, and is gone.
    QCOMPARE(QDir(m_root.path()).entryList({"synced.conf.saving-*"}, QDir::Files), QStringList());
}

void TestDurableFile::ownerAndModeAreKept()
{
    // Only root can hand a file to another user and then write it.
    if (geteuid() != 0)
        QSKIP("only root writes another user's file");
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    writeFile("old\n");
    QVERIFY(giveTo(path(), nobody->pw_uid, nobody->pw_gid));
    // Owner read and write plus group read make mode 0640, which is checked after the save.
    QVERIFY(QFile::setPermissions(path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    QVERIFY(DurableFile(path()).update(becomes("new\n")).succeeded());
    QCOMPARE(readFile(), QByteArray("new\n"));
    struct stat st = {};
    QCOMPARE(stat(QFile::encodeName(path()).constData(), &st), 0);
    // The new file that replaced the old one carries the old owner, group and mode.
    QCOMPARE(st.st_uid, nobody->pw_uid);
    QCOMPARE(st.st_gid, nobody->pw_gid);
    QCOMPARE(st.st_mode & 07777, 0640u);
}

void TestDurableFile::whatTheUserMayNotWriteIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("another user's file") << "foreign file";
}

void TestDurableFile::whatTheUserMayNotWriteIsLeftAlone()
{
    QFETCH(QString, kind);

    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    // As root the files go to nobody; otherwise they stay with the current user.
    const uid_t user = geteuid() == 0 ? nobody->pw_uid : geteuid();
    const gid_t group = geteuid() == 0 ? nobody->pw_gid : getegid();
    const QByteArray old = "old\n";
    writeFile(old);
    const QString other = m_dir + QStringLiteral("/other.conf");
    QVERIFY(QFile::copy(path(), other));
    const bool asRoot = AsOrdinaryUser::asRoot([&] {
        // For a foreign file, path() keeps its present owner while the folder and other.conf go to
        // the user.
        bool given = giveTo(m_dir, user, group) && giveTo(other, user, group);
        if (kind != u"foreign file")
            given = given && giveTo(path(), user, group);
        return given;
    });
    // Without root no file can be handed over, so the foreign case cannot be set up.
    if (!asRoot && kind == u"foreign file")
        QSKIP("only root can give a file to another user");
    QVERIFY(asRoot);
    // Owner and others may read the file but no one may write it.
    if (kind == u"read-only file")
        QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    else if (kind == u"read-only folder")
        QVERIFY(QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther));

    // Outcomes are stored here and checked only after the ordinary-user scope ends.
    DurableFile::Outcome prepared;
    DurableFile::Outcome changed;
    DurableFile::Outcome otherChanged;
    {
        AsOrdinaryUser ordinary;
        prepared = DurableFile(path()).prepare();
        changed = DurableFile(path()).update(becomes("new\n"));
        otherChanged = DurableFile(other).update(becomes("new\n"));
    }
    QVERIFY(!prepared.succeeded());
    // The failure lies in writing, not reading, so unreadable stays false.
    QVERIFY(!prepared.unreadable);
    QVERIFY(!changed.succeeded());
    QVERIFY(!changed.unreadable);
    QCOMPARE(readFile(), old);
    // The file beside, the user's own, is written where the folder allows it.
    QFile beside(other);
    QVERIFY(beside.open(QIODevice::ReadOnly));
    // A read-only folder stops even the user's own file from being replaced, because the new file
    // cannot be made or renamed there.
    QCOMPARE(beside.readAll(), kind == u"read-only folder" ? old : QByteArray("new\n"));
    QCOMPARE(otherChanged.succeeded(), kind != u"read-only folder");
    // No case leaves a temporary file behind.
    QCOMPARE(QDir(m_dir).entryList({"*.saving-*"}, QDir::Files), QStringList());
}

void TestDurableFile::fullDiskChangesNothingAndLeavesNothing()
{
    const QByteArray old = "[Options]\nLeft=1\n";
    writeFile(old);
    DurableFile file(path());
    DurableFile::Outcome prepared;
    DurableFile::Outcome changed;
    {
        // The disk counts as full only inside this scope; the update after it must succeed again.
        FullDisk full;
        prepared = file.prepare();
        changed = file.update(becomes("[Options]\nLeft=5\n"));
    }
    QVERIFY(!prepared.succeeded());
    QVERIFY(!changed.succeeded());
    QVERIFY(!changed.unreadable);
    QCOMPARE(readFile(), old);
    // Only the original file remains: no temporary file is left by the failed save.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList({"data.conf"}));
    QVERIFY(file.update(becomes("[Options]\nLeft=7\n")).succeeded());
    QCOMPARE(readFile(), QByteArray("[Options]\nLeft=7\n"));
}

void TestDurableFile::lockLeftBehindNeverStalls_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("directory");

    // The contents of a leftover lock file do not matter, not even when it names this very
    // process.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("garbage") << QByteArray("\x01\x02zz\n") << false;
    QTest::newRow("another machine") << QByteArray("1\nquorvinet\nanother-host\n") << false;
    QTest::newRow("this process, not held") << QByteArray::number(getpid()) + "\nquorvinet\n" << false;
    QTest::newRow("a directory") << QByteArray() << true;
}

void TestDurableFile::lockLeftBehindNeverStalls()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, directory);

    writeFile("[Options]\nLeft=1\n");
    const QString lockPath = path() + QStringLiteral(".lock");
    if (directory) {
        QVERIFY(QDir().mkpath(lockPath));
    } else {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }
    // The ctest timeout of this test is far below the half minute that used to hold each write.
    DurableFile file(path());
    // Twenty updates in a row must each succeed at once despite the leftover lock.
    for (int i = 0; i < 20; ++i)
        QVERIFY(file.update(becomes("[Options]\nLeft=" + QByteArray::number(i) + "\n")).succeeded());
    QCOMPARE(readFile(), QByteArray("[Options]\nLeft=19\n"));
    // A lock directory is left as found.
    QCOMPARE(QFileInfo(lockPath).isDir(), directory);
}

void TestDurableFile::lockHeldByRunningProcessFailsTheChange()
{
    writeFile("[Options]\nLeft=1\n");
    const QByteArray lockPath = QFile::encodeName(path() + QStringLiteral(".lock"));
    // flock locks held through different open file descriptions conflict even within one process,
    // so DurableFile's own attempt to lock is refused.
    const int held = open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX), 0);

    DurableFile file(path());
    const DurableFile::Outcome refused = file.update(becomes("[Options]\nLeft=2\n"));
    // The refusal is reported with this exact text, and the file keeps its bytes.
    QCOMPARE(refused.problem, QStringLiteral("another process holds the settings lock"));
    QVERIFY(!refused.unreadable);
    QCOMPARE(readFile(), QByteArray("[Options]\nLeft=1\n"));
    // Closing the descriptor releases the lock, so the next update goes through.
    close(held);
    QVERIFY(file.update(becomes("[Options]\nLeft=3\n")).succeeded());
    QCOMPARE(readFile(), QByteArray("[Options]\nLeft=3\n"));
    // A successful update removes the lock file afterwards.
    QVERIFY(!QFile::exists(QFile::decodeName(lockPath)));
}

void TestDurableFile::strayTemporariesAreClearedAtStart()
{
    writeFile("[Options]\nLeft=1\n");
    // The stray names end in "saving-" and six characters; "saving-mine.txt" has another form and
    // must be kept.
    const QStringList stray = {"data.conf.saving-a1B2c3", "data.conf.saving-zzzzzz"};
    const QStringList kept = {"data.conf", "data.conf.backup", "data.conf.saving-mine.txt",
                              "quorvinet-instance.lock"};
    for (const QString& name : stray + kept) {
        QFile file(QDir(m_dir).filePath(name));
        QVERIFY(file.open(QIODevice::Append));
    }
    QVERIFY(DurableFile(path()).prepare().succeeded());
    // Sorted by name on both sides, so the comparison does not depend on the order of the folder.
    QStringList left = QDir(m_dir).entryList(QDir::Files, QDir::Name);
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(left, expected);
}

void TestDurableFile::savesKilledMidwayLeaveAWholeFile()
{
    // Two bodies large enough for a save to take a while; a process saves them in turn, each time
    // keeping the first line it finds, until it is killed at a random moment. The file must always hold
    // that line and one of the bodies whole, and the next start clears what the killed save left behind.
    const QByteArray kept = "Left=1200\n";
    QByteArray first;
    QByteArray second;
    for (int i = 0; i < 400; ++i)
        first += QStringLiteral("%1=07:30Y010 first table, event %1\n").arg(i).toUtf8();
    for (int i = 0; i < 300; ++i)
        second += QStringLiteral("%1=08:45N1121,5 второй, %1\n").arg(i).toUtf8();
    // The file starts with the kept line followed by the first body.
    QVERIFY(DurableFile(path()).update(becomes(kept + first)).succeeded());

    constexpr int kRounds = 300;
    int torn = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The child saves in an endless loop and never returns; only SIGKILL ends it.
        const pid_t saver = fork();
        QVERIFY(saver >= 0);
        if (saver == 0) {
            DurableFile file(path());
            for (int i = 0;; ++i) {
                file.update([&](const QByteArray& before) {
                    // The first line is kept together with its newline; odd rounds write the first
                    // body and even rounds the second.
                    return before.first(before.indexOf('\n') + 1) + (i % 2 ? first : second);
                });
            }
        }
        // The child is killed after a random 0.5 to 20 ms.
        usleep(QRandomGenerator::global()->bounded(500, 20000));
        kill(saver, SIGKILL);
        // Reaping the child makes sure it is gone before the file is read.
        waitpid(saver, nullptr, 0);
        const QByteArray now = readFile();
        // Any content other than the kept line plus one whole body counts as torn.
        if (now != kept + first && now != kept + second)
            ++torn;
    }
    QCOMPARE(torn, 0);

    // The start check clears the temporary files that killed saves left behind.
    QVERIFY(DurableFile(path()).prepare().succeeded());
    const QStringList left = QDir(m_dir).entryList({"*.saving-*"}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestDurableFile::newFileIsNeverMadeOverAnother()
{
    const QString name = m_dir + QStringLiteral("/kept.conf");
    bool exists = true;
    // An empty string means the file was made; exists is set to false, even though it started as
    // true.
    QCOMPARE(DurableFile::createNew(name, "first\n", &exists), QString());
    QVERIFY(!exists);
    struct stat st = {};
    QCOMPARE(stat(QFile::encodeName(name).constData(), &st), 0);
    // A new file is made with mode 0600.
    QCOMPARE(st.st_mode & 07777, 0600u);

    // A second call fails and reports that the file exists, and the first bytes stay.
    QVERIFY(!DurableFile::createNew(name, "second\n", &exists).isEmpty());
    QVERIFY(exists);
    // Nor through a link, dangling or not.
    const QString link = m_dir + QStringLiteral("/link.conf");
    QVERIFY(QFile::link(m_dir + QStringLiteral("/nowhere.conf"), link));
    // A link counts as an existing file even when dangling, and its target is not created.
    QVERIFY(!DurableFile::createNew(link, "third\n", &exists).isEmpty());
    QVERIFY(exists);
    QVERIFY(!QFile::exists(m_dir + QStringLiteral("/nowhere.conf")));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first\n"));
    // A folder that is not there is no place for it, and says so.
    QVERIFY(!DurableFile::createNew(m_dir + QStringLiteral("/none/x.conf"), "x", &exists).isEmpty());
    QVERIFY(!exists);
}

void TestDurableFile::changeByAnotherProgramMeanwhileIsNotUndone_data()
{
    QTest::addColumn<bool>("inPlace");
    // An editor that writes the file over itself, and one that replaces it by a new file.
    QTest::newRow("written in place") << true;
    QTest::newRow("replaced") << false;
}

void TestDurableFile::changeByAnotherProgramMeanwhileIsNotUndone()
{
    QFETCH(bool, inPlace);
    writeFile("[Options]\nLeft=1\n");
    const QByteArray byHand = "[Options]\nLeft=1\nmine=typed by hand\n";
    int edits = 0;
    // The other program writes while the change is under way, between its read and its replacement,
    // as it takes no lock.
    const DurableFile::Outcome outcome = DurableFile(path()).update([&](const QByteArray& before) {
        if (edits++ == 0) {
            if (inPlace) {
                writeFile(byHand);
            } else {
                const QString other = m_dir + QStringLiteral("/other");
                QFile file(other);
                if (!file.open(QIODevice::WriteOnly) || file.write(byHand) != byHand.size())
                    return QByteArray();
                file.close();
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData());
            }
        }
        // The replacement works on whatever bytes this call was given.
        QByteArray after = before;
        after.replace("Left=1", "Left=300");
        return after;
    });
    QVERIFY(outcome.succeeded());
    QCOMPARE(edits, 2);
    QCOMPARE(readFile(), QByteArray("[Options]\nLeft=300\nmine=typed by hand\n"));
    QCOMPARE(QDir(m_dir).entryList({"*.saving-*"}, QDir::Files), QStringList());
}

void TestDurableFile::startCheckReadsAndWritesNoneOfTheBytes()
{
    // A file of 8 MB: the check at start costs the same as for a small one.
    QByteArray large;
    // Lines of 1001 bytes are added until the file reaches at least 8 MiB.
    const QByteArray line = QByteArray(1000, 'x') + '\n';
    while (large.size() < 8 * 1024 * 1024)
        large += line;
    writeFile(large);
    // The counters taken around prepare must differ by less than 64 KiB, which shows that the
    // check neither reads nor copies the 8 MB.
    const auto before = bytesReadAndWritten();
    QVERIFY(before.first >= 0 && before.second >= 0);
    QVERIFY(DurableFile(path()).prepare().succeeded());
    const auto after = bytesReadAndWritten();
    QVERIFY2(after.first - before.first < 64 * 1024, qPrintable(QString::number(after.first - before.first)));
    QVERIFY2(after.second - before.second < 64 * 1024,
             qPrintable(QString::number(after.second - before.second)));
    // The file itself is unchanged by the check.
    QCOMPARE(readFile(), large);
    QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList({"data.conf"}));

    // Room for the next save is part of the check: where it is lacking, the check says so.
    {
        rlimit saved = {};
        // A file size limit of 1 MiB, below the file's size, must fail the check. SIGXFSZ is
        // ignored so that going past the limit fails a write instead of killing the test.
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto previous = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const DurableFile::Outcome tooLarge = DurableFile(path()).prepare();
        // The limit and the handler are restored before any check, so a failed QVERIFY does not
        // leave them set.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        QVERIFY(!tooLarge.succeeded());
        QVERIFY(!tooLarge.unreadable);
    }
    // The failed check leaves no temporary file.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList({"data.conf"}));
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"

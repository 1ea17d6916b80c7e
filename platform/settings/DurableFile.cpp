// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/DurableFile.h"

#include "platform/settings/Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a change waits for a lock that another running process holds.
constexpr int kLockWaitMs = 1000;
constexpr int kLockPollMs = 20;
// Temporary files of a save are named <file><infix><six letters or digits>.
const QString kTemporaryInfix = QStringLiteral(".saving-");
constexpr int kTemporarySuffixLength = 6;
// Room for a save to grow beyond the present file when checking that the disk takes it.
constexpr qsizetype kProbeMargin = 512;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString errorText(int error)
{
    return qt_error_string(error);
}

QString notRegular()
{
    return QStringLiteral("not a regular file, so it is left alone");
}

// Reads a regular file, following symbolic links, without ever waiting on what is not a file. A
// missing file reads as empty. Returns what went wrong, or the empty text.
QString readRegularFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    struct stat st = {};
    if (::stat(native(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : errorText(errno);
    // Opening a FIFO for reading would wait for a writer, and opening a device may act on it.
    if (!S_ISREG(st.st_mode))
        return notRegular();
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errorText(errno);
    QString problem;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        problem = notRegular();
    char buffer[16384];
    while (problem.isEmpty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            problem = errorText(errno);
    }
    ::close(fd);
    return problem;
}

// Where a save puts the bytes: the file itself, or the file a symbolic link points to, so that the
// link stays a link.
QString saveTarget(const QString& path, QString& problem)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(native(path).constData(), nullptr);
    if (!real) {
        problem = QStringLiteral("a symbolic link to nothing: ") + errorText(errno);
        return {};
    }
    const QString target = QFile::decodeName(real);
    ::free(real);
    return target;
}

// The lock beside the file. It is a lock of the kernel on an open file, so it ends with the process
// that holds it: a lock file left behind by a crash, another machine or an earlier version is never
// waited for.
class ChangeLock
{
public:
    explicit ChangeLock(const QString& path)
        : m_path(native(path))
    {}
    ~ChangeLock()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // False only when another process holds the lock for longer than a change waits.
    bool take()
    {
        const QDeadlineTimer deadline(kLockWaitMs);
        for (;;) {
            const int fd = ::open(m_path.constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
            // A lock that cannot be made (read-only directory, a directory in its place) guards nothing:
            // the save goes on without it and fails by itself where it must.
            if (fd < 0)
                return true;
            struct stat held = {};
            struct stat named = {};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(fd);
                return true;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // The holder before us removes the file as it lets go; a lock on a removed file locks
                // nothing.
                if (::stat(m_path.constData(), &named) == 0 && named.st_dev == held.st_dev &&
                    named.st_ino == held.st_ino) {
                    m_fd = fd;
                    return true;
                }
                ::close(fd);
            } else {
                const int error = errno;
                ::close(fd);
                if (error != EWOULDBLOCK)
                    return true; // a file system without locks
            }
            if (deadline.hasExpired())
                return false;
            QThread::msleep(kLockPollMs);
        }
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

QString temporaryName(const QString& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + kTemporaryInfix;
    for (int i = 0; i < kTemporarySuffixLength; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

// Writes all of `bytes` to `fd` and waits until they are on the disk. Returns what went wrong.
QString writeDurably(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n >= 0)
            written += n;
        else if (errno != EINTR)
            return errorText(errno);
    }
    return ::fsync(fd) == 0 ? QString() : errorText(errno);
}

// Writes `bytes` durably into a new file beside `target`, with the mode and owner of `target`.
// Returns its name; on failure the empty text, with `problem` set and nothing left behind.
QString writeTemporary(const QString& target, const QByteArray& bytes, QString& problem)
{
    struct stat existing = {};
    const bool exists = ::stat(native(target).constData(), &existing) == 0;
    QString name;
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; fd < 0 && error == EEXIST && attempt < 100; ++attempt) {
        name = temporaryName(target);
        fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        error = errno;
    }
    if (fd < 0) {
        problem = errorText(error);
        return {};
    }
    if (exists && ::geteuid() == 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        problem = errorText(errno);
    if (exists && problem.isEmpty() && ::fchmod(fd, existing.st_mode & 07777) != 0)
        problem = errorText(errno);
    if (problem.isEmpty())
        problem = writeDurably(fd, bytes);
    if (::close(fd) != 0 && problem.isEmpty())
        problem = errorText(errno);
    if (!problem.isEmpty()) {
        ::unlink(native(name).constData());
        return {};
    }
    return name;
}

// A file the user made read-only is not replaced behind their back.
QString checkWritable(const QString& target)
{
    if (::faccessat(AT_FDCWD, native(target).constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errorText(errno);
    return {};
}

QString replaceFile(const QString& target, const QByteArray& bytes)
{
    if (QString problem = checkWritable(target); !problem.isEmpty())
        return problem;
    QString problem;
    const QString temporary = writeTemporary(target, bytes, problem);
    if (!problem.isEmpty())
        return problem;
    if (::rename(native(temporary).constData(), native(target).constData()) != 0) {
        problem = errorText(errno);
        ::unlink(native(temporary).constData());
        return problem;
    }
    // The rename itself is made durable too, or a power cut could bring the old file back.
    const int dir =
        ::open(native(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

void removeStrayTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + kTemporaryInfix;
    const QStringList names =
        info.dir().entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + kTemporarySuffixLength)
            continue;
        const QString path = info.dir().filePath(name);
        struct stat st = {};
        if (::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(native(path).constData());
    }
}

} // namespace

DurableFile::DurableFile(const QString& fileName)
    : m_fileName(fileName)
{}

QString DurableFile::read(QByteArray& bytes) const
{
    return readRegularFile(m_fileName, bytes);
}

DurableFile::Outcome DurableFile::update(const std::function<QByteArray(const QByteArray&)>& edit)
{
    return underLock([&](const QString& target, const QByteArray& before) {
        // `before` is the file as it is now, changes made by others since the last read included.
        const QByteArray after = edit(before);
        return after == before ? QString() : replaceFile(target, after);
    });
}

DurableFile::Outcome DurableFile::prepare()
{
    return underLock([](const QString& target, const QByteArray& current) {
        removeStrayTemporaries(target);
        if (QString problem = checkWritable(target); !problem.isEmpty())
            return problem;
        // A save of the present bytes, and a little more, must fit: made and then thrown away.
        QString problem;
        const QString probe = writeTemporary(target, current + QByteArray(kProbeMargin, '\n'), problem);
        if (problem.isEmpty())
            ::unlink(native(probe).constData());
        return problem;
    });
}

DurableFile::Outcome
DurableFile::underLock(const std::function<QString(const QString& target, const QByteArray& bytes)>& step)
{
    Outcome outcome;
    if (outcome.problem = makeFolders(QFileInfo(m_fileName).absolutePath()); !outcome.succeeded())
        return outcome;
    const QString target = saveTarget(m_fileName, outcome.problem);
    if (!outcome.succeeded())
        return outcome;
    ChangeLock lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.take()) {
        outcome.problem = QStringLiteral("another process holds the settings lock");
        return outcome;
    }
    QByteArray bytes;
    if (outcome.problem = readRegularFile(target, bytes); !outcome.succeeded()) {
        outcome.unreadable = true;
        return outcome;
    }
    outcome.problem = step(target, bytes);
    return outcome;
}

QString DurableFile::createNew(const QString& fileName, const QByteArray& bytes, bool* exists)
{
    if (exists)
        *exists = false;
    const int fd = ::open(native(fileName).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        const int error = errno;
        if (exists)
            *exists = error == EEXIST;
        return errorText(error);
    }
    QString problem = writeDurably(fd, bytes);
    if (::close(fd) != 0 && problem.isEmpty())
        problem = errorText(errno);
    if (!problem.isEmpty())
        ::unlink(native(fileName).constData());
    return problem;
}

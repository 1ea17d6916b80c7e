// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/DurableFile.h"

#include "platform/settings/Folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// What tells one version of a file from another without reading it: a program that writes the file in
// place, or replaces it, changes one of these.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    timespec changed = {};

    static FileStamp of(const struct stat& st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    static FileStamp ofPath(const QString& path)
    {
        struct stat st = {};
        return ::stat(native(path).constData(), &st) == 0 ? of(st) : FileStamp();
    }
    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        const auto same = [](const timespec& x, const timespec& y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.exists == b.exists &&
               (!a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                              same(a.modified, b.modified) && same(a.changed, b.changed)));
    }
};

// How often a change is made again from the start when another program changed the file meanwhile.
constexpr int kChangeAttempts = 5;

// Opens a regular file for reading, following symbolic links, without ever waiting on what is not a
// file. Returns the descriptor, or -1 with `problem` set, or -1 with nothing set for a missing file.
int openRegularFile(const QString& path, struct stat& st, QString& problem)
{
    if (::stat(native(path).constData(), &st) != 0) {
        if (errno != ENOENT)
            problem = errorText(errno);
        return -1;
    }
    // Opening a FIFO for reading would wait for a writer, and opening a device may act on it.
    if (!S_ISREG(st.st_mode)) {
        problem = notRegular();
        return -1;
    }
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = errorText(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = notRegular();
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a regular file whole (see openRegularFile); a missing file reads as empty. `stamp` is the
// file as it was when the reading began. Returns what went wrong, or the empty text.
QString readRegularFile(const QString& path, QByteArray& bytes, FileStamp* stamp = nullptr)
{
    bytes.clear();
    if (stamp)
        *stamp = FileStamp();
    struct stat st = {};
    QString problem;
    const int fd = openRegularFile(path, st, problem);
    if (fd < 0)
        return problem;
    if (stamp)
        *stamp = FileStamp::of(st);
    // Read straight into the array, its size known: no second copy of a large file on the way.
    qsizetype filled = 0;
    bytes.resize(qsizetype(st.st_size));
    while (problem.isEmpty()) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + std::max<qsizetype>(16384, bytes.size() / 8));
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n > 0)
            filled += n;
        else if (n == 0)
            break;
        else if (errno != EINTR)
            problem = errorText(errno);
    }
    bytes.truncate(problem.isEmpty() ? filled : 0);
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

// Writes all of `bytes` to `fd`. Returns what went wrong.
QString writeAll(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, size_t(bytes.size() - written));
        if (n >= 0)
            written += n;
        else if (errno != EINTR)
            return errorText(errno);
    }
    return {};
}

// Writes all of `bytes` to `fd` and waits until they are on the disk. Returns what went wrong.
QString writeDurably(int fd, const QByteArray& bytes)
{
    if (QString problem = writeAll(fd, bytes); !problem.isEmpty())
        return problem;
    return ::fsync(fd) == 0 ? QString() : errorText(errno);
}

// A new file beside `target`, with the mode and owner of `target`, open for writing; -1 with `problem`
// set and nothing left behind when it cannot be made.
int openTemporary(const QString& target, QString& name, QString& problem)
{
    struct stat existing = {};
    const bool exists = ::stat(native(target).constData(), &existing) == 0;
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; fd < 0 && error == EEXIST && attempt < 100; ++attempt) {
        name = temporaryName(target);
        fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        error = errno;
    }
    if (fd < 0) {
        problem = errorText(error);
        return -1;
    }
    if (exists && ::geteuid() == 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        problem = errorText(errno);
    if (exists && problem.isEmpty() && ::fchmod(fd, existing.st_mode & 07777) != 0)
        problem = errorText(errno);
    if (!problem.isEmpty()) {
        ::close(fd);
        ::unlink(native(name).constData());
        return -1;
    }
    return fd;
}

// The new bytes of a file, given in pieces and written to a temporary file beside it as they come, so
// that they are never held whole beside the old ones. Nothing is written while the pieces repeat the
// old bytes: new bytes equal to the old leave the file alone.
class PieceWriter
{
public:
    PieceWriter(const QString& target, const QByteArray& before)
        : m_target(target)
        , m_before(before)
    {}
    ~PieceWriter()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(native(m_name).constData());
        }
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    void write(QByteArrayView piece)
    {
        if (!m_problem.isEmpty())
            return;
        if (!m_differs) {
            if (QByteArrayView(m_before).sliced(m_offset).startsWith(piece)) {
                m_offset += piece.size();
                return;
            }
            begin();
        }
        m_buffer += piece;
        if (m_buffer.size() >= kBufferSize)
            flush();
    }

    // Replaces the file by what was written, unless it is no longer as `read` found it (*changed is
    // then set). Returns what went wrong, or the empty text.
    QString finish(const FileStamp& read, bool* changed)
    {
        if (!m_differs && m_offset == m_before.size())
            return m_problem;
        if (!m_differs)
            begin();
        flush();
        if (m_problem.isEmpty() && ::fsync(m_fd) != 0)
            m_problem = errorText(errno);
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && m_problem.isEmpty())
            m_problem = errorText(errno);
        if (m_problem.isEmpty() && !(FileStamp::ofPath(m_target) == read)) {
            *changed = true;
            m_problem = QStringLiteral("another program kept changing the file while it was being saved");
        }
        if (m_problem.isEmpty() && ::rename(native(m_name).constData(), native(m_target).constData()) != 0)
            m_problem = errorText(errno);
        if (!m_problem.isEmpty()) {
            ::unlink(native(m_name).constData());
            return m_problem;
        }
        // The rename itself is made durable too, or a power cut could bring the old file back.
        const int dir = ::open(native(QFileInfo(m_target).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return {};
    }

private:
    static constexpr qsizetype kBufferSize = 1 << 20;
    QString m_target;
    const QByteArray& m_before;
    qsizetype m_offset = 0;
    bool m_differs = false;
    int m_fd = -1;
    QString m_name;
    QString m_problem;
    QByteArray m_buffer;

    // The first piece that differs: the temporary file starts with the old bytes repeated so far.
    void begin()
    {
        m_differs = true;
        if (m_problem = checkWritableTarget(); !m_problem.isEmpty())
            return;
        m_fd = openTemporary(m_target, m_name, m_problem);
        if (m_fd >= 0)
            m_problem = writeAll(m_fd, QByteArrayView(m_before).first(m_offset));
    }
    void flush()
    {
        if (m_problem.isEmpty() && m_fd >= 0)
            m_problem = writeAll(m_fd, m_buffer);
        m_buffer.clear();
    }
    QString checkWritableTarget() const;
};

// A file the user made read-only is not replaced behind their back.
QString checkWritable(const QString& target)
{
    if (::faccessat(AT_FDCWD, native(target).constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errorText(errno);
    return {};
}

QString PieceWriter::checkWritableTarget() const
{
    return checkWritable(m_target);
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

// Checks, without writing the file's bytes, that a file of `size` bytes fits beside `target`: the room
// is reserved in a new empty file, which is then removed. Where the file system cannot reserve room,
// its free space is asked instead.
QString checkRoom(const QString& target, qint64 size)
{
    const QString name = temporaryName(target);
    const int fd = ::open(native(name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return errorText(errno);
    QString problem;
    if (::fallocate(fd, 0, 0, off_t(size)) != 0) {
        const int error = errno;
        struct statvfs space = {};
        if (error != EOPNOTSUPP && error != ENOSYS)
            problem = errorText(error);
        else if (::fstatvfs(fd, &space) == 0 && qint64(space.f_bavail) * qint64(space.f_frsize) < size)
            problem = errorText(ENOSPC);
    }
    ::close(fd);
    ::unlink(native(name).constData());
    return problem;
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
    return updateInPieces([&](const QByteArray& before, const Writer& write) { write(edit(before)); });
}

DurableFile::Outcome
DurableFile::updateInPieces(const std::function<void(const QByteArray&, const Writer&)>& edit)
{
    Outcome outcome;
    // A program that does not take the lock (an editor, a script) may write the file between the read
    // and the replacement: the edit is then made again on what it wrote, never over it.
    for (int attempt = 0; attempt < kChangeAttempts; ++attempt) {
        bool changed = false;
        outcome = underLock([&](const QString& target) {
            QByteArray before;
            FileStamp read;
            if (QString problem = readRegularFile(target, before, &read); !problem.isEmpty())
                return Step{problem, true};
            // `before` is the file as it is now, changes made by others since the last read included.
            PieceWriter writer(target, before);
            edit(before, [&writer](QByteArrayView piece) { writer.write(piece); });
            return Step{writer.finish(read, &changed), false};
        });
        if (!changed)
            break;
    }
    return outcome;
}

DurableFile::Outcome DurableFile::prepare()
{
    return underLock([](const QString& target) {
        removeStrayTemporaries(target);
        struct stat st = {};
        QString problem;
        if (const int fd = openRegularFile(target, st, problem); fd >= 0)
            ::close(fd);
        else if (!problem.isEmpty())
            return Step{problem, true};
        if (problem = checkWritable(target); !problem.isEmpty())
            return Step{problem, false};
        // A save of the present bytes, and a little more, must fit; the room is asked for, not written.
        return Step{checkRoom(target, qint64(st.st_size) + kProbeMargin), false};
    });
}

DurableFile::Outcome DurableFile::underLock(const std::function<Step(const QString& target)>& step)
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
    const Step done = step(target);
    outcome.problem = done.problem;
    outcome.unreadable = done.unreadable;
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

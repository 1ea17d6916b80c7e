// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/FileSettingsStore.h"

#include "platform/settings/SettingsText.h"
#include "platform/settings/XdgFolders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a write waits for a settings lock that another running process holds.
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

QString makeDirectories(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return {};
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir) {
        if (QString problem = makeDirectories(parent); !problem.isEmpty())
            return problem;
    }
    if (::mkdir(native(dir).constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(dir).isDir()))
        return errno == EEXIST ? errorText(ENOTDIR) : errorText(errno);
    return {};
}

// Where a save puts the text: the file itself, or the file a symbolic link points to, so that the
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

// The settings lock beside the file. It is a lock of the kernel on an open file, so it ends with the
// process that holds it: a lock file left behind by a crash, another machine or an earlier version
// is never waited for.
class SettingsLock
{
public:
    explicit SettingsLock(const QString& path)
        : m_path(native(path))
    {}
    ~SettingsLock()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // False only when another process holds the lock for longer than a write waits.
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

// Makes the file's directory, takes the settings lock, reads the file and hands it to `step` with
// the place a save writes to. Returns what went wrong, or the empty text; `unreadable` tells whether
// it was the reading, after which nothing is written.
QString underLock(const QString& fileName,
                  const std::function<QString(const QString&, const QByteArray&)>& step, bool& unreadable)
{
    unreadable = false;
    if (QString problem = makeDirectories(QFileInfo(fileName).absolutePath()); !problem.isEmpty())
        return problem;
    QString problem;
    const QString target = saveTarget(fileName, problem);
    if (!problem.isEmpty())
        return problem;
    SettingsLock lock(fileName + QStringLiteral(".lock"));
    if (!lock.take())
        return QStringLiteral("another process holds the settings lock");
    QByteArray bytes;
    if (problem = readRegularFile(target, bytes); !problem.isEmpty()) {
        unreadable = true;
        return problem;
    }
    return step(target, bytes);
}

} // namespace

FileSettingsStore::FileSettingsStore(const QString& fileName)
    : m_fileName(fileName)
{}

QString FileSettingsStore::defaultFileName()
{
    return QDir(configHome()).filePath(QStringLiteral("Quorvinet.conf"));
}

QString FileSettingsStore::value(const QString& section, const QString& key) const
{
    return readText().value(section, key);
}

SettingsPairs FileSettingsStore::sectionValues(const QString& section) const
{
    return readText().sectionValues(section);
}

bool FileSettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    return modify([&](SettingsText& text) { text.setValue(section, key, value); });
}

bool FileSettingsStore::replaceSection(const QString& section, const SettingsPairs& pairs)
{
    return modify([&](SettingsText& text) { text.replaceSection(section, pairs); }, false);
}

bool FileSettingsStore::rewriteSection(const QString& section, const SettingsPairs& pairs,
                                       const SectionHistory& history)
{
    return modify([&](SettingsText& text) { text.replaceSection(section, pairs, history); }, false);
}

SettingsText FileSettingsStore::readText() const
{
    QByteArray bytes;
    if (const QString problem = readRegularFile(m_fileName, bytes); !problem.isEmpty()) {
        reportUnreadable(problem);
        return SettingsText();
    }
    m_unreadable = false;
    return SettingsText(bytes);
}

bool FileSettingsStore::modify(const std::function<void(SettingsText&)>& change, bool tellUser)
{
    bool unreadable = false;
    const QString problem = underLock(
        m_fileName,
        [&](const QString& target, const QByteArray& before) {
            // `before` is the file as it is now, hand edits since the last read included: only our own
            // lines change.
            SettingsText text(before);
            change(text);
            const QByteArray after = text.bytes();
            return after == before ? QString() : replaceFile(target, after);
        },
        unreadable);
    m_lastProblem = problem;
    if (problem.isEmpty())
        return true;
    if (unreadable)
        m_unreadable = true;
    if (tellUser)
        unreadable ? reportUnreadable(problem) : report(problem);
    return false;
}

void FileSettingsStore::prepare()
{
    bool unreadable = false;
    const QString problem = underLock(
        m_fileName,
        [](const QString& target, const QByteArray& current) {
            removeStrayTemporaries(target);
            if (QString problem = checkWritable(target); !problem.isEmpty())
                return problem;
            // A save of the present text, and a little more, must fit: made and then thrown away.
            QString problem;
            const QString probe = writeTemporary(target, current + QByteArray(kProbeMargin, '\n'), problem);
            if (problem.isEmpty())
                ::unlink(native(probe).constData());
            return problem;
        },
        unreadable);
    if (!problem.isEmpty())
        unreadable ? reportUnreadable(problem) : report(problem);
}

QString FileSettingsStore::unsavedFolder() const
{
    return stateHome();
}

QString FileSettingsStore::keepUnsaved(const QString& section, const SettingsPairs& pairs, QString& problem)
{
    QStringList folders{unsavedFolder()};
    // The runtime folder lasts only until the user logs out, but it is theirs and almost always
    // writable: better there than nowhere.
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); QDir::isAbsolutePath(runtime))
        folders.append(QDir(runtime).filePath(QStringLiteral("Quorvinet")));

    SettingsText text;
    text.replaceSection(section, pairs);
    const QByteArray bytes =
        QStringLiteral(
            "# Quorvinet could not save these settings to %1 (%2).\n"
            "# To keep them, quit the clock and put this section in place of the one in that file.\n")
            .arg(m_fileName, m_lastProblem.isEmpty() ? QStringLiteral("no reason given") : m_lastProblem)
            .toUtf8() +
        text.bytes();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& folder : folders) {
        if (problem = makeDirectories(folder); !problem.isEmpty())
            continue;
        for (int attempt = 1; attempt < 100; ++attempt) {
            const QString name = QDir(folder).filePath(
                QStringLiteral("unsaved-%1-%2%3.conf")
                    .arg(section, stamp, attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)));
            // Never over an earlier file of this kind: it may hold the only copy of other events.
            const int fd = ::open(native(name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
            if (fd < 0) {
                const int error = errno;
                problem = errorText(error);
                if (error == EEXIST)
                    continue;
                break;
            }
            problem = writeDurably(fd, bytes);
            if (::close(fd) != 0 && problem.isEmpty())
                problem = errorText(errno);
            if (problem.isEmpty())
                return name;
            ::unlink(native(name).constData());
            break;
        }
    }
    return {};
}

void FileSettingsStore::report(const QString& reason) const
{
    // Settings that could not be read are not saved either, and the user has been told so.
    if (m_unreadable)
        return;
    tell(
        QStringLiteral("Quorvinet cannot save its settings in %1 (%2). The clock runs on, but changes to its "
                       "settings will not be kept.")
            .arg(m_fileName, reason));
}

void FileSettingsStore::reportUnreadable(const QString& reason) const
{
    m_unreadable = true;
    tell(QStringLiteral("Quorvinet cannot read its settings in %1 (%2). The clock runs at its default place "
                        "and without its events, and leaves the file as it is.")
             .arg(m_fileName, reason));
}

void FileSettingsStore::tell(const QString& text) const
{
    if (m_reported.contains(text))
        return;
    m_reported.insert(text);
    std::fprintf(stderr, "quorvinet: %s\n", text.toLocal8Bit().constData());
    if (m_reporter)
        m_reporter(text);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/SingleInstance.h"

#include "platform/settings/Folders.h"
#include "platform/settings/XdgFolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBesideLockName = QStringLiteral("quorvinet-instance.lock");
// Enough of the hash to tell settings files apart, short enough for a bus name.
constexpr int kKeyHexDigits = 16;
// A folder made to hold the lock is the user's alone.
constexpr mode_t kPrivateFolderMode = 0700;

int openLock(const QByteArray& path, int access)
{
    return ::open(path.constData(), access | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
}

bool denied(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

QString folderNotWritable(const QString& folder, int error)
{
    return QStringLiteral("the folder %1 cannot be written (%2)").arg(folder, qt_error_string(error));
}

bool missing(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// The absolute path with the links of its existing part resolved; a part that does not exist yet is
// kept as written, so that the key stays the same once it is made.
QString canonicalAsFarAsExists(const QString& fileName)
{
    QString existing = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.absolutePath();
        if (parent == existing)
            break;
        rest.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    rest.prepend(canonical.isEmpty() ? existing : canonical);
    return QDir::cleanPath(rest.join(QLatin1Char('/')));
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsFolder, const QString& settingsFileName,
                               const QString& runtimeDirectory, const QString& cacheFolder)
    : m_settingsFolder(settingsFolder)
    , m_runtimeDirectory(runtimeDirectory)
    , m_cacheFolder(cacheFolder)
    , m_settingsKey(canonicalAsFarAsExists(settingsFileName))
{}

SingleInstance SingleInstance::forSettingsFile(const QString& settingsFileName)
{
    return SingleInstance(configHome(), settingsFileName, qEnvironmentVariable("XDG_RUNTIME_DIR"),
                          cacheHome());
}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it could let a starting copy lock a file that is about to vanish.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstance::isFor(const QString& settingsFileName) const
{
    return canonicalAsFarAsExists(settingsFileName) == m_settingsKey;
}

QString SingleInstance::keyHash() const
{
    const QByteArray hash =
        QCryptographicHash::hash(m_settingsKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hash.left(kKeyHexDigits));
}

QString SingleInstance::keyName() const
{
    return QStringLiteral("quorvinet-") + keyHash();
}

QString SingleInstance::besideLockFileName() const
{
    return QDir(m_settingsFolder).absoluteFilePath(kBesideLockName);
}

bool SingleInstance::acquire()
{
    m_problem.clear();
    QString besideProblem;
    const QString beside = besideLockFileName();
    // Only a copy that will hold the lock makes anything: a second one must find the lock and leave.
    if (QFileInfo::exists(beside) ||
        (besideProblem = makeFolders(QFileInfo(beside).absolutePath())).isEmpty()) {
        if (const Outcome outcome = lockAt(beside, &besideProblem); outcome != Outcome::Failed)
            return outcome == Outcome::Held;
    }
    QString privateProblem;
    if (const QString folder = privateFolder(&privateProblem); !folder.isEmpty()) {
        const QString path = QDir(folder).filePath(keyName() + QStringLiteral(".lock"));
        if (const Outcome outcome = lockAt(path, &privateProblem); outcome != Outcome::Failed)
            return outcome == Outcome::Held;
    }
    m_problem = QStringLiteral("not beside the settings, as %1; not in a folder of the user's own, as %2")
                    .arg(besideProblem, privateProblem);
    return true;
}

SingleInstance::Outcome SingleInstance::lockAt(const QString& path, QString* problem)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = openLock(name, O_RDWR);
    int error = errno;
    if (fd < 0 && error == EACCES) {
        fd = openLock(name, O_RDONLY); // someone else's lock file still takes our lock
        error = errno;
    }
    if (fd < 0 && error == EACCES && !missing(path) && ::unlink(name.constData()) == 0) {
        fd = openLock(name, O_RDWR); // an unreadable one is replaced
        error = errno;
    }
    if (fd < 0) {
        // Creating a file in a folder one may not write fails with the same code as opening a file
        // one may not read: what is missing names the folder as the cause.
        *problem = denied(error) && missing(path)
                       ? folderNotWritable(QFileInfo(path).absolutePath(), error)
                       : QStringLiteral("%1 cannot be opened (%2)").arg(path, qt_error_string(error));
        return Outcome::Failed;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *problem = QStringLiteral("%1 is not a regular file").arg(path);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_fileName = path;
            return Outcome::Busy;
        }
        *problem = QStringLiteral("%1 cannot be locked (%2)").arg(path, qt_error_string(error));
        return Outcome::Failed;
    }
    m_fd = fd;
    m_fileName = path;
    // For people looking at the file: who holds it.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::write(fd, owner.constData(), size_t(owner.size())) == owner.size();
    return Outcome::Held;
}

QString SingleInstance::privateFolder(QString* problem) const
{
    const uint self = ::geteuid();
    if (QDir::isAbsolutePath(m_runtimeDirectory) && privateFolderProblem(m_runtimeDirectory, self).isEmpty())
        return m_runtimeDirectory;
    // Never a shared folder such as the temporary one: a folder that anybody else made or may write
    // could be used to keep the clock from starting, so it is refused rather than repaired.
    QString why = missing(m_cacheFolder) ? makeFolders(m_cacheFolder, kPrivateFolderMode) : QString();
    if (why.isEmpty())
        why = privateFolderProblem(m_cacheFolder, self);
    if (why.isEmpty())
        return m_cacheFolder;
    if (problem)
        *problem = why;
    return {};
}

QString SingleInstance::privateFolderProblem(const QString& path, uint owner)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be examined (%2)").arg(path, qt_error_string(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a symbolic link, not a folder of this user's own").arg(path);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (st.st_uid != owner)
        return QStringLiteral("%1 belongs to another user").arg(path);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("%1 may be written by other users").arg(path);
    return {};
}

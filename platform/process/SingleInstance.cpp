// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/SingleInstance.h"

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
// Enough of the hash to tell settings files apart, short enough for a socket's path.
constexpr int kKeyHexDigits = 16;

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

// Makes `folder` and its missing parents; on failure, *problem says which folder stopped it and why.
bool makeFolder(const QString& folder, QString* problem)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makeFolder(parent, problem))
        return false;
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) == 0 || errno == EEXIST)
        return true;
    const int error = errno;
    *problem = denied(error)
                   ? folderNotWritable(parent, error)
                   : QStringLiteral("cannot make the folder %1 (%2)").arg(folder, qt_error_string(error));
    return false;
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
                               const QString& runtimeDirectory, const QString& temporaryDirectory)
    : m_settingsFolder(settingsFolder)
    , m_runtimeDirectory(runtimeDirectory)
    , m_temporaryDirectory(temporaryDirectory)
    , m_settingsKey(canonicalAsFarAsExists(settingsFileName))
{}

SingleInstance SingleInstance::forSettingsFile(const QString& settingsFileName)
{
    return SingleInstance(configHome(), settingsFileName, qEnvironmentVariable("XDG_RUNTIME_DIR"),
                          QDir::tempPath());
}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it could let a starting copy lock a file that is about to vanish.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleInstance::keyName() const
{
    const QByteArray hash =
        QCryptographicHash::hash(m_settingsKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("quorvinet-") + QString::fromLatin1(hash.left(kKeyHexDigits));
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
    if (QFileInfo::exists(beside) || makeFolder(QFileInfo(beside).absolutePath(), &besideProblem)) {
        switch (lockAt(beside, &besideProblem)) {
        case Outcome::Held:
            m_fileName = beside;
            return true;
        case Outcome::Busy:
            m_fileName = beside;
            return false;
        case Outcome::Failed:
            break;
        }
    }

    QString runtimeProblem;
    const QString folder = runtimeFolder(&runtimeProblem);
    if (!folder.isEmpty()) {
        const QString path = QDir(folder).filePath(keyName() + QStringLiteral(".lock"));
        switch (lockAt(path, &runtimeProblem)) {
        case Outcome::Held:
            m_fileName = path;
            return true;
        case Outcome::Busy:
            m_fileName = path;
            return false;
        case Outcome::Failed:
            break;
        }
    }
    m_problem = QStringLiteral("not beside the settings, as %1; not in the runtime folder, as %2")
                    .arg(besideProblem, runtimeProblem);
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
        if (error == EWOULDBLOCK)
            return Outcome::Busy;
        *problem = QStringLiteral("%1 cannot be locked (%2)").arg(path, qt_error_string(error));
        return Outcome::Failed;
    }
    m_fd = fd;
    // For people looking at the file: who holds it.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::write(fd, owner.constData(), size_t(owner.size())) == owner.size();
    return Outcome::Held;
}

QString SingleInstance::runtimeFolder(QString* problem) const
{
    const uint self = ::geteuid();
    if (QDir::isAbsolutePath(m_runtimeDirectory) && privateFolderProblem(m_runtimeDirectory, self).isEmpty())
        return m_runtimeDirectory;
    // Without a runtime folder of the session, a folder of our own in the shared temporary folder;
    // one that anybody else made or may write could be used to keep the clock from starting or to
    // reach it, so it is refused rather than repaired.
    const QString folder = QDir(m_temporaryDirectory).filePath(QStringLiteral("quorvinet-%1").arg(self));
    QString why;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        why = QStringLiteral("the folder %1 cannot be made (%2)").arg(folder, qt_error_string(errno));
    else
        why = privateFolderProblem(folder, self);
    if (why.isEmpty())
        return folder;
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

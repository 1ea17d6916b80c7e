#include "platform/SingleInstance.h"

#include "platform/FileSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openLock(const QByteArray& path, int access)
{
    return ::open(path.constData(), access | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
}

} // namespace

SingleInstance::SingleInstance(const QString& lockDirectory)
    : m_directory(lockDirectory)
    , m_fileName(QDir(lockDirectory).filePath(QStringLiteral("quorvinet-instance.lock")))
{}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it could let a starting copy lock a file that is about to vanish.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstance::acquire()
{
    const QByteArray path = QFile::encodeName(m_fileName);
    // Only the first instance may create anything: a second one must find the lock and leave.
    if (!QFileInfo::exists(m_fileName) && !QDir().mkpath(m_directory)) {
        m_problem = QStringLiteral("cannot make the directory %1").arg(m_directory);
        return true;
    }
    int fd = openLock(path, O_RDWR);
    if (fd < 0 && errno == EACCES)
        fd = openLock(path, O_RDONLY); // someone else's lock file still takes our lock
    if (fd < 0 && errno == EACCES && ::unlink(path.constData()) == 0)
        fd = openLock(path, O_RDWR); // an unreadable one is replaced
    if (fd < 0) {
        m_problem = QStringLiteral("cannot open %1: %2").arg(m_fileName, qt_error_string(errno));
        return true;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_problem = QStringLiteral("%1 is not a regular file").arg(m_fileName);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        m_problem = QStringLiteral("cannot lock %1: %2").arg(m_fileName, qt_error_string(error));
        return true;
    }
    m_fd = fd;
    // For people looking at the file: who holds it.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::write(fd, owner.constData(), size_t(owner.size())) == owner.size();
    return true;
}

QString SingleInstance::defaultLockDirectory()
{
    return QFileInfo(FileSettingsStore::defaultFileName()).absolutePath();
}

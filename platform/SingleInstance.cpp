#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& lockDirectory)
    : m_directory(lockDirectory)
    , m_fileName(QDir(lockDirectory).filePath(QStringLiteral("quorvinet-instance.lock")))
{}

bool SingleInstance::acquire()
{
    // Only the first instance may create anything: a second one must find the lock and leave.
    if (!QFileInfo::exists(m_fileName) && !QDir().mkpath(m_directory))
        return true; // nowhere to keep a lock: better a clock than none
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // The owner's pid, host and program name are in the file; tryLock removes the lock of a process
    // that no longer runs. A running owner never makes the lock stale by age alone.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

QString SingleInstance::defaultLockDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Quorvinet"));
}

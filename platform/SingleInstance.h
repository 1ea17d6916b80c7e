#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second copy of the clock from starting for the same settings. The lock names the owning
// process, so a lock left behind by a run that crashed is recognised as stale and taken over.
class SingleInstance
{
public:
    // lockDirectory: where the lock file lives; created when missing.
    explicit SingleInstance(const QString& lockDirectory);

    // True when this process now owns the lock; false when another running process does.
    bool acquire();
    QString lockFileName() const { return m_fileName; }

    // The directory of the settings file, so that one clock runs per settings file.
    static QString defaultLockDirectory();

private:
    QString m_directory;
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

#pragma once

#include <QString>

// Keeps a second copy of the clock from starting for the same settings. The lock is the kernel's lock
// on an open file, which ends with the process that holds it: only a copy that is running now keeps
// another from starting. A lock file left by a crash, copied from another machine, emptied, garbled
// or unreadable is taken over.
class SingleInstance
{
public:
    // lockDirectory: where the lock file lives; created when missing.
    explicit SingleInstance(const QString& lockDirectory);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when a running copy of the program holds the lock. True when this process now holds
    // it, and also when no lock could be had at all (problem() says why): better a clock than none.
    bool acquire();
    QString lockFileName() const { return m_fileName; }
    // Why no lock could be had; empty when acquire() took it or found it held.
    QString problem() const { return m_problem; }

    // The directory of the settings file, so that one clock runs per settings file.
    static QString defaultLockDirectory();

private:
    QString m_directory;
    QString m_fileName;
    QString m_problem;
    int m_fd = -1;
};

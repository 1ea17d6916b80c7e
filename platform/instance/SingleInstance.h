// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Keeps a second copy of the clock from starting for the same settings. The lock is the kernel's lock
// on an open file, which ends with the process that holds it: only a copy that is running now keeps
// another from starting. A lock file left by a crash, copied from another machine, emptied, garbled
// or unreadable is taken over.
//
// The lock lives in the settings folder. Where that folder cannot be written (a read-only or foreign
// settings folder), it lives in a folder that only the user may reach, named after the settings file's
// path, so that one clock runs per settings file whatever its folder allows: $XDG_RUNTIME_DIR, or
// else the program's folder in the user's cache folder. A folder that another user owns or may write
// is never used: it could keep the clock from starting.
class SingleInstance
{
public:
    // settingsFolder: where the settings live, and the lock with them where it can. settingsFileName:
    // the clock's settings file, which the lock is for. runtimeDirectory: the user's runtime folder,
    // empty when the session names none. cacheFolder: the program's folder in the user's cache folder,
    // made when needed.
    SingleInstance(const QString& settingsFolder, const QString& settingsFileName,
                   const QString& runtimeDirectory, const QString& cacheFolder);
    // For the user's settings file: in configHome(), with the runtime and cache folders the
    // environment names.
    static SingleInstance forSettingsFile(const QString& settingsFileName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when a running copy of the program holds the lock. True when this process now holds
    // it, and also when no lock could be had at all (problem() says why): better a clock than none.
    bool acquire();
    // The lock file this process holds, or found held; empty when none could be had.
    QString lockFileName() const { return m_fileName; }
    // Why no lock could be had; empty when acquire() took it or found it held.
    QString problem() const { return m_problem; }

    // The settings file's absolute path with every link resolved, as far as it exists: the one name
    // that all copies started for that file agree on.
    QString settingsKey() const { return m_settingsKey; }
    // Whether `settingsFileName` is the file this lock is for, however its path is spelled.
    bool isFor(const QString& settingsFileName) const;
    // Enough of a hash of settingsKey() to tell settings files apart: 16 hexadecimal digits.
    QString keyHash() const;
    // A short name made from settingsKey(), for the lock of this settings file in a folder of the
    // user's own.
    QString keyName() const;
    // The lock's file name in the settings folder.
    QString besideLockFileName() const;
    // The folder of the user's own that holds the lock where the settings folder cannot: the runtime
    // folder, else the cache folder (made when missing). Empty when neither is fit to use, and then
    // *problem says why.
    QString privateFolder(QString* problem = nullptr) const;

    // Whether `path` may serve as a folder of the user's own: a directory (not a link to one) owned by
    // `owner` that no one else may write. Empty when it may; otherwise why not.
    static QString privateFolderProblem(const QString& path, uint owner);

private:
    QString m_settingsFolder;
    QString m_runtimeDirectory;
    QString m_cacheFolder;
    QString m_settingsKey;
    QString m_fileName;
    QString m_problem;
    int m_fd = -1;

    enum class Outcome
    {
        Held,
        Busy,
        Failed
    };
    // Takes the lock in `path`, and remembers `path` unless it Failed; then *problem says why.
    Outcome lockAt(const QString& path, QString* problem);
};

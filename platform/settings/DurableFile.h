// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A file of the user's that is only ever read whole and replaced whole, so that a crash or a power cut
// leaves either the old bytes or the new ones and never a mixture. It knows bytes, not what they mean.
//
// Only a regular file, or a symbolic link to one, is ever opened: a FIFO would stall a read, a device
// may act when opened, and anything else is left alone and reported as a problem. A replacement is
// written to a temporary file beside the file (or beside a link's target, so that the link stays a
// link), given the file's owner and mode, synced, renamed over it, and the rename is synced too.
// A change goes under the lock <file>.lock, a lock of the kernel that ends with the process holding
// it, so that two processes changing the file in turn each see what the other wrote. A plain read
// needs no lock: the file is only ever replaced by a rename, which a reader sees all or nothing of.
class DurableFile
{
public:
    explicit DurableFile(const QString& fileName);

    QString fileName() const { return m_fileName; }

    // What a change or a check did: nothing went wrong when `problem` is empty.
    struct Outcome
    {
        // Why it failed, in words for the user.
        QString problem;
        // The file could not be read, so nothing was written.
        bool unreadable = false;

        bool succeeded() const { return problem.isEmpty(); }
    };

    // Reads the whole file into `bytes`; a missing file reads as empty. Returns what went wrong, or the
    // empty text.
    QString read(QByteArray& bytes) const;
    // Makes the file's folder, takes the lock, reads the file and replaces it by what `edit` makes of
    // its bytes. Bytes that come back unchanged are not written. When another program (which takes no
    // lock) writes the file between the read and the replacement, `edit` runs again on what it wrote.
    Outcome update(const std::function<QByteArray(const QByteArray&)>& edit);
    // Takes the new bytes a piece at a time.
    using Writer = std::function<void(QByteArrayView piece)>;
    // As update(), for an edit that gives the new bytes in pieces to `write` instead of returning them
    // whole: they go to the disk as they come, so that a large file is never held twice.
    Outcome updateInPieces(const std::function<void(const QByteArray& before, const Writer& write)>& edit);
    // For the start of a run: under the lock, removes the temporary files that a save cut short left
    // behind, and checks that a save of the present bytes and a little more can be made (a read-only
    // file or folder, a full disk, ...). It reads and writes none of the file's bytes, so it takes the
    // same short time whatever the file's size.
    Outcome prepare();

    // A new file of the user's own (mode 0600) holding `bytes`, synced; never over an existing file, in
    // which case *exists is set. Returns what went wrong, or the empty text.
    static QString createNew(const QString& fileName, const QByteArray& bytes, bool* exists = nullptr);

private:
    QString m_fileName;

    // What a step under the lock found: a problem, and whether it was that the file could not be read.
    struct Step
    {
        QString problem;
        bool unreadable = false;
    };
    Outcome underLock(const std::function<Step(const QString& target)>& step);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/Folders.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Parents are asked for full access so that only the umask narrows them; the caller's mode applies
// to the target folder alone.
constexpr mode_t kParentMode = 0777;

// Makes the parent chain first, from the top down, by recursion; a folder that is already a
// directory ends the walk at once.
QString makeOne(const QString& folder, mode_t mode)
{
    if (QFileInfo(folder).isDir())
        return {};
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (QString problem = makeOne(parent, kParentMode); !problem.isEmpty())
            return problem;
    }
    // EEXIST with a directory in place means the folder appeared after the first check, which
    // counts as success.
    if (::mkdir(QFile::encodeName(folder).constData(), mode) == 0 ||
        (errno == EEXIST && QFileInfo(folder).isDir()))
        return {};
    // EEXIST with something else in place means a file blocks the path, so it is reported as
    // ENOTDIR.
    const int error = errno == EEXIST ? ENOTDIR : errno;
    // Making an entry in a folder one may not write fails this way: the folder is the cause.
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("the folder %1 cannot be written (%2)").arg(parent, qt_error_string(error));
    return QStringLiteral("cannot make the folder %1 (%2)").arg(folder, qt_error_string(error));
}

} // namespace

QString makeFolders(const QString& folder, mode_t mode)
{
    return makeOne(folder, mode);
}

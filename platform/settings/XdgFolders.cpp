// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings/XdgFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kProgramFolder = QStringLiteral("Quorvinet");

QString passwordHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(suggested > 0 ? suggested : 16384, '\0');
    struct passwd entry = {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found ||
        !found->pw_dir)
        return QDir::rootPath();
    return QFile::decodeName(found->pw_dir);
}

// $HOME, or the password database's home when that is unset.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? passwordHome() : home;
}

// An XDG base directory: the variable `name` when it holds an absolute path, else `fallback` under the
// home folder ($HOME, or the password database's when that is unset).
QString baseDirectory(const char* name, const QString& fallback)
{
    const QString set = qEnvironmentVariable(name);
    if (!set.isEmpty() && !QDir::isRelativePath(set))
        return set;
    return QDir(homeFolder()).filePath(fallback);
}

} // namespace

QString configHome()
{
    return QDir(baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(kProgramFolder);
}

QString defaultConfigHome()
{
    return QDir(homeFolder()).filePath(QStringLiteral(".config/") + kProgramFolder);
}

QString cacheHome()
{
    return QDir(baseDirectory("XDG_CACHE_HOME", QStringLiteral(".cache"))).filePath(kProgramFolder);
}

QString stateHome()
{
    return QDir(baseDirectory("XDG_STATE_HOME", QStringLiteral(".local/state"))).filePath(kProgramFolder);
}

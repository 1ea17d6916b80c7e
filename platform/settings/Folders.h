// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

// Makes `folder` and its missing parents; the parents as the umask allows, `folder` itself with at most
// `mode`. A folder that is there already is left as it is. Returns what went wrong, naming the folder
// that stopped it (the parent that may not be written, or the one that could not be made), or the
// empty text.
QString makeFolders(const QString& folder, mode_t mode = 0777);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user's folders of this program, after the XDG base directories. A variable that does not hold an
// absolute path is ignored; without HOME, the home folder is the one the password database gives.

// Where the settings live, and with them the lock that keeps a second copy of the clock from starting:
// $XDG_CONFIG_HOME/Quorvinet, else ~/.config/Quorvinet.
QString configHome();
// Where the settings live when XDG_CONFIG_HOME names no other folder: ~/.config/Quorvinet.
QString defaultConfigHome();
// The program's folder among the user's caches: $XDG_CACHE_HOME/Quorvinet, else ~/.cache/Quorvinet.
QString cacheHome();
// Where settings that could not be saved are kept for the user: $XDG_STATE_HOME/Quorvinet, else
// ~/.local/state/Quorvinet.
QString stateHome();

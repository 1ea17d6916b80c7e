// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Raises the process's soft limit of open files to its hard limit, which the user may do without any
// privilege: the default soft limit of 1024 is low enough for a local peer that opens connections to
// the clock and holds them, or a desktop that hands it many, to run it out of descriptors, after which
// saving its settings fails. False when the limit could not be read or raised; the old one then holds.
bool raiseDescriptorLimit();

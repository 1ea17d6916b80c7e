// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program from its command line to its end: help and the version, the display check, the
// single instance (a later start brings the running clock forward and ends), the clock window, and
// the signals that end the session. Returns the process's exit code. `argc` and `argv` are those of
// main(): the application keeps referring to them while it runs.
int runClockProgram(int& argc, char* argv[]);

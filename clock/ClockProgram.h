// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/activation/StartRequest.h"

// The program once its command line has been read: the display check, the single instance (a later
// start brings the running clock forward and ends), the clock window, and the signals that end the
// session. Returns the process's exit code. `argc` and `argv` are those of main(): the application
// keeps referring to them while it runs. `request`: what the command line asked for.
int runClockProgram(int& argc, char* argv[], StartRequest request);

// Status of a start that found a clock running for its settings file but could not reach it to bring
// it forward.
inline constexpr int kRunningClockUnreachedExitStatus = 3;

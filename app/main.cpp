// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/ClockProgram.h"

int main(int argc, char* argv[])
{
    return runClockProgram(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "clock/ClockProgram.h"

int main(int argc, char* argv[])
{
    // Help and the version need no display.
    const CommandLine command = CommandLine::parse(argc, argv);
    if (command.endsHere)
        return command.print();
    return runClockProgram(argc, argv, command.request);
}

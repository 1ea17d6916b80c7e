// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/activation/StartRequest.h"

#include <QString>
#include <QStringList>

// The program's command line. Read before the application object exists, since --help and --version
// must answer where there is no display. The toolkit's own options (-display, -platform, ...) pass
// through to it untouched; written as "--display=:1", which Qt would silently ignore, they are refused.
struct CommandLine
{
    StartRequest request = StartRequest::ShowClock;
    // True when the program ends after printing: help, the version, or a command line it cannot use.
    bool endsHere = false;
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;

    // arguments: the program's name first, as in argv.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char* argv[]);
    // Writes what the command line asked to print and gives the status to end with.
    int print() const;
};

// Status of a command line the program cannot use, as other command-line tools end.
inline constexpr int kUsageExitStatus = 2;

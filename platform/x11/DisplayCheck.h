// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Qt's X11 platform, when it cannot reach the X server, aborts the process with a core dump and a hint
// to reinstall the program. Asked before the application object is made, this says instead, in one
// line, which display could not be opened, so that main() can end with an ordinary failure.

// What decides the platform Qt starts: the -platform argument, QT_QPA_PLATFORM and WAYLAND_DISPLAY.
struct PlatformChoice
{
    QString argument;       // after -platform, empty when not given
    QString environment;    // QT_QPA_PLATFORM
    QString waylandDisplay; // WAYLAND_DISPLAY
};

// Whether Qt would start its X11 platform: named first, or nothing named and no Wayland compositor to
// prefer. Other platforms report their own failures.
bool usesX11Platform(const PlatformChoice& choice);

// The X display the X11 platform would open (the -display argument or DISPLAY); empty when none.
QString x11DisplayName(const QStringList& arguments, const QString& displayVariable);

// The clock places, shapes and stacks its own window, which Wayland lets no client do: on a Wayland
// session Qt would prefer its Wayland platform where installed, and the clock would open in the middle
// of the screen as a dark rectangle. So where the user named no platform and an X display is there
// (XWayland), the program asks for X11.
bool asksForX11(const PlatformChoice& choice, const QString& x11Display);

// Sets QT_QPA_PLATFORM to "xcb" for Qt where asksForX11() says so. Called before the application exists.
void preferX11Platform(int argc, char* argv[]);

// The X connections are sockets: a write to one the server has just closed, or no longer reads,
// raises SIGPIPE, which would end the program at once with no word said (status 141). With it
// ignored, the write fails instead and the loss is reported like any other loss of the display.
// Called first in main(), before any connection is made; children started later inherit it.
void ignoreBrokenConnectionSignal();

// Empty when the program can go on; otherwise the reason it cannot, naming the display.
QString displayProblem(int argc, char* argv[]);

// Between that check and Qt's own connection the display can still go away (a session ending as the
// program starts, a server that takes no more clients). Qt then ends the process with abort(), a core
// dump and a hint to reinstall. While a guard lives, such a fatal error ends the program with one line
// naming the display and status 1 instead; Qt's other messages pass on as before. Where the platform
// plugin itself is missing or cannot start (-platform with a wrong name), that line names the plugin and
// those Qt has, after Qt's own warning: no display was lost, and reinstalling would not help.
class DisplayLossGuard
{
public:
    DisplayLossGuard(int argc, char* argv[]);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
};

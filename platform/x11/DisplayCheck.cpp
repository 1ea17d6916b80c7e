// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/DisplayCheck.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// The value after option `name` (Qt takes "-name value" and "--name value"); empty when absent.
QString optionValue(const QStringList& arguments, QStringView name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QStringView argument(arguments[i]);
        if (argument.startsWith(u"--"))
            argument = argument.sliced(1);
        if (argument.startsWith(u'-') && argument.sliced(1) == name)
            return arguments[i + 1];
    }
    return {};
}

bool opens(const QString& displayName)
{
    xcb_connection_t* connection = xcb_connect(displayName.toLocal8Bit().constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// For the message handler, which is a plain function.
QtMessageHandler previousHandler = nullptr;
QByteArray guardedDisplay;

void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    // Nothing is open or unsaved yet: the settings are read only once the application exists.
    std::fprintf(stderr, "quorvinet: lost the X display \"%s\" while connecting to it\n",
                 guardedDisplay.constData());
    std::_Exit(EXIT_FAILURE);
}

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

PlatformChoice platformChoice(const QStringList& arguments)
{
    return {optionValue(arguments, u"platform"), qEnvironmentVariable("QT_QPA_PLATFORM"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

} // namespace

bool usesX11Platform(const PlatformChoice& choice)
{
    const QString named = choice.argument.isEmpty() ? choice.environment : choice.argument;
    if (named.isEmpty())
        return choice.waylandDisplay.isEmpty();
    // "xcb", "xcb:option=value", or a list whose first entry is one of those.
    const QString first = named.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    return first == u"xcb";
}

QString x11DisplayName(const QStringList& arguments, const QString& displayVariable)
{
    const QString named = optionValue(arguments, u"display");
    return named.isEmpty() ? displayVariable : named;
}

void ignoreBrokenConnectionSignal()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool asksForX11(const PlatformChoice& choice, const QString& x11Display)
{
    return choice.argument.isEmpty() && choice.environment.isEmpty() && !x11Display.isEmpty();
}

void preferX11Platform(int argc, char* argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    if (asksForX11(platformChoice(arguments), x11DisplayName(arguments, qEnvironmentVariable("DISPLAY"))))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QString displayProblem(int argc, char* argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    const PlatformChoice choice = platformChoice(arguments);
    if (!usesX11Platform(choice))
        return {};
    const QString display = x11DisplayName(arguments, qEnvironmentVariable("DISPLAY"));
    if (display.isEmpty())
        return QStringLiteral("no X display to show the clock on: DISPLAY is not set");
    if (!opens(display))
        return QStringLiteral(
                   "cannot open the X display \"%1\": is the X server running, and may this user use it?")
            .arg(display);
    return {};
}

DisplayLossGuard::DisplayLossGuard(int argc, char* argv[])
{
    guardedDisplay = x11DisplayName(argumentList(argc, argv), qEnvironmentVariable("DISPLAY")).toLocal8Bit();
    previousHandler = qInstallMessageHandler(endOnFatal);
}

DisplayLossGuard::~DisplayLossGuard()
{
    qInstallMessageHandler(previousHandler);
}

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
// The display the X11 platform connects to; empty where Qt starts another platform.
QByteArray guardedDisplay;
// The platform Qt was asked for, as named; empty where it chooses for itself.
QByteArray namedPlatform;
// Qt said it found no plugin of that name, or could not load it: then no display was lost.
bool pluginMissing = false;

// The part of Qt's fatal message that lists the platform plugins it has, for the user to choose from.
QByteArray availablePlugins(const QString& message)
{
    const QString prefix = QStringLiteral("Available platform plugins are: ");
    const qsizetype at = message.indexOf(prefix);
    if (at < 0)
        return {};
    QString list = message.sliced(at + prefix.size()).section(u'\n', 0, 0).trimmed();
    if (list.endsWith(u'.'))
        list.chop(1);
    return list.toLocal8Bit();
}

void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (type == QtWarningMsg && context.category && qstrcmp(context.category, "qt.qpa.plugin") == 0)
            pluginMissing = true;
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    // Nothing is open or unsaved yet: the settings are read only once the application exists.
    if (!guardedDisplay.isEmpty() && !pluginMissing) {
        std::fprintf(stderr, "quorvinet: lost the X display \"%s\" while connecting to it\n",
                     guardedDisplay.constData());
    } else {
        // Not a display gone: a plugin name mistyped, a plugin not installed, or one that could not start
        // here. Qt's hint to reinstall would send the user the wrong way.
        const QByteArray plugin =
            namedPlatform.isEmpty() ? QByteArrayLiteral("of its choice") : '"' + namedPlatform + '"';
        const QByteArray available = availablePlugins(message);
        std::fprintf(stderr, "quorvinet: Qt could not start the platform plugin %s%s%s%s\n",
                     plugin.constData(), available.isEmpty() ? "" : " (it has: ", available.constData(),
                     available.isEmpty() ? "" : ")");
    }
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
    const QStringList arguments = argumentList(argc, argv);
    const PlatformChoice choice = platformChoice(arguments);
    guardedDisplay = usesX11Platform(choice)
                         ? x11DisplayName(arguments, qEnvironmentVariable("DISPLAY")).toLocal8Bit()
                         : QByteArray();
    namedPlatform = (choice.argument.isEmpty() ? choice.environment : choice.argument).toLocal8Bit();
    pluginMissing = false;
    previousHandler = qInstallMessageHandler(endOnFatal);
}

DisplayLossGuard::~DisplayLossGuard()
{
    qInstallMessageHandler(previousHandler);
}

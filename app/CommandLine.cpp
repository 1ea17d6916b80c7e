// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The options Qt's own platform and widgets take, each with its value where it has one. They are
// read by the application object after us, so they are accepted here and left in argv.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger",
};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool isToolkitOptionWithValue(QStringView name)
{
    return std::any_of(std::begin(kToolkitOptionsWithValue), std::end(kToolkitOptionsWithValue),
                       [name](const char* option) { return name == QLatin1String(option); });
}

// Qt reads its options only as "-name value" (or "--name value"): given as "--name=value", which our
// parser would take, Qt ignores it, and -display would show the clock on DISPLAY's server instead of
// the one asked for. Such an argument, for the message that refuses it; empty where there is none.
QString toolkitOptionQtIgnores(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-'))
            continue;
        const QStringView option = QStringView(argument).sliced(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = option.indexOf(u'=');
        if (equals >= 0 && isToolkitOptionWithValue(option.first(equals)))
            return argument;
        // Its value, which may hold a '=' of its own, is no option.
        if (equals < 0 && isToolkitOptionWithValue(option))
            ++i;
    }
    return {};
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A desk clock that announces your events at their minute.\n"
                       "Started while the clock runs, it brings the running clock forward and ends."));
    // Qt's options are written with one dash (-display :1); ours may be written either way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption scheduler(
        QStringLiteral("scheduler"),
        QStringLiteral("Open the events list: of the running clock, or of a clock started for it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and end."));
    parser.addOption(scheduler);
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kToolkitOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine result;
    // Without an application object Qt does not know the program's name: the usage line is ours.
    QString helpText = parser.helpText();
    helpText.replace(0, helpText.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: quorvinet [options]"));
    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString error =
            parsed ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst())
                   : parser.errorText();
        result.endsHere = true;
        result.exitStatus = kUsageExitStatus;
        result.standardError = QStringLiteral("quorvinet: %1\n%2").arg(error, helpText);
        return result;
    }
    if (const QString ignored = toolkitOptionQtIgnores(arguments); !ignored.isEmpty()) {
        const QString name = ignored.section(u'=', 0, 0).section(u'-', -1);
        const QString value = ignored.section(u'=', 1);
        result.endsHere = true;
        result.exitStatus = kUsageExitStatus;
        result.standardError = QStringLiteral("quorvinet: Qt does not read '%1': write it as '-%2 %3'\n%4")
                                   .arg(ignored, name, value, helpText);
        return result;
    }
    if (parser.isSet(help)) {
        result.endsHere = true;
        result.standardOutput = helpText;
        return result;
    }
    if (parser.isSet(version)) {
        result.endsHere = true;
        result.standardOutput = QStringLiteral("quorvinet %1\n").arg(QString::fromLatin1(QUORVINET_VERSION));
        return result;
    }
    if (parser.isSet(scheduler))
        result.request = StartRequest::OpenScheduler;
    return result;
}

CommandLine CommandLine::parse(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return parse(arguments);
}

int CommandLine::print() const
{
    std::fputs(standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(standardError.toLocal8Bit().constData(), stderr);
    return exitStatus;
}

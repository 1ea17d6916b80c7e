// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QTest>

// Data-driven check of CommandLine::parse: each row lists the arguments that come after the
// program path, and what the parse must report for them.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatTheStartAsks_data();
    void readsWhatTheStartAsks();
};

void TestCommandLine::readsWhatTheStartAsks_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "endsHere" true means the program stops after this parse with "status" as its exit code;
    // every row that lets the program go on expects status 0.
    QTest::addColumn<bool>("endsHere");
    QTest::addColumn<int>("status");
    // True only when the request is StartRequest::OpenScheduler; any other request must compare
    // false.
    QTest::addColumn<bool>("scheduler");
    // An empty "printed" or "complaint" means that stream must stay empty; otherwise standard
    // output need only contain "printed", while standard error must begin with "complaint", so the
    // usage text may follow it.
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("complaint");

    const QString usage = QStringLiteral("Usage: quorvinet [options]");
    QTest::newRow("nothing") << QStringList() << false << 0 << false << QString() << QString();
    QTest::newRow("--scheduler") << QStringList{QStringLiteral("--scheduler")} << false << 0 << true
                                 << QString() << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << true << 0 << false << usage
                            << QString();
    // The short form is checked by the help listing naming --scheduler rather than by the usage
    // line.
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << true << 0 << false
                        << QStringLiteral("--scheduler") << QString();
    // Built from the QUORVINET_VERSION macro, so the expected line follows whatever version the
    // build defines.
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << true << 0 << false
                               << QStringLiteral("quorvinet %1\n").arg(QString::fromLatin1(QUORVINET_VERSION))
                               << QString();
    // Help still ends the run when it comes after --scheduler, and the scheduler request is
    // dropped.
    QTest::newRow("--help wins over --scheduler")
        << QStringList{QStringLiteral("--scheduler"), QStringLiteral("--help")} << true << 0 << false << usage
        << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << true << kUsageExitStatus
                                    << false << QString()
                                    << QStringLiteral("quorvinet: Unknown option 'bogus'.\n") + usage;
    QTest::newRow("a stray word") << QStringList{QStringLiteral("now")} << true << kUsageExitStatus << false
                                  << QString()
                                  << QStringLiteral("quorvinet: unexpected argument 'now'\n") + usage;
    // The toolkit's own options and their separate values pass without complaint, and ":5" is not
    // taken for a stray word.
    QTest::newRow("the toolkit's -display") << QStringList{QStringLiteral("-display"), QStringLiteral(":5")}
                                            << false << 0 << false << QString() << QString();
    QTest::newRow("the toolkit's -platform with --scheduler")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--scheduler")}
        << false << 0 << true << QString() << QString();
    // Qt ignores its options written with '=': the clock would open on DISPLAY's server instead.
    QTest::newRow("--display=") << QStringList{QStringLiteral("--display=:5")} << true << kUsageExitStatus
                                << false << QString()
                                << QStringLiteral("quorvinet: Qt does not read '--display=:5': write it as "
                                                  "'-display :5'\n") +
                                       usage;
    QTest::newRow("-platform=") << QStringList{QStringLiteral("--scheduler"), QStringLiteral("-platform=xcb")}
                                << true << kUsageExitStatus << false << QString()
                                << QStringLiteral("quorvinet: Qt does not read '-platform=xcb': write it as "
                                                  "'-platform xcb'\n") +
                                       usage;
    // An '=' inside the value that follows a toolkit option is accepted; only the option word
    // itself written with '=' is refused.
    QTest::newRow("a toolkit option's value with '='")
        << QStringList{QStringLiteral("-qwindowtitle"), QStringLiteral("a=b")} << false << 0 << false
        << QString() << QString();
}

void TestCommandLine::readsWhatTheStartAsks()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, endsHere);
    QFETCH(int, status);
    QFETCH(bool, scheduler);
    QFETCH(QString, printed);
    QFETCH(QString, complaint);

    // The parse reads the list as argv, with the program path first, so each row gets one before
    // parsing.
    arguments.prepend(QStringLiteral("/usr/bin/quorvinet"));
    const CommandLine command = CommandLine::parse(arguments);
    QCOMPARE(command.endsHere, endsHere);
    QCOMPARE(command.exitStatus, status);
    QCOMPARE(command.request == StartRequest::OpenScheduler, scheduler);
    if (printed.isEmpty())
        QVERIFY(command.standardOutput.isEmpty());
    else
        QVERIFY2(command.standardOutput.contains(printed), qPrintable(command.standardOutput));
    if (complaint.isEmpty())
        QVERIFY(command.standardError.isEmpty());
    else
        QVERIFY2(command.standardError.startsWith(complaint), qPrintable(command.standardError));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

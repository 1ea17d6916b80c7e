// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void endRequestsArriveThroughTheEventLoop_data();
    void endRequestsArriveThroughTheEventLoop();
    void aSignalIgnoredAtStartStaysIgnored();
};

void TestTerminationSignals::endRequestsArriveThroughTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestTerminationSignals::endRequestsArriveThroughTheEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals signals_;
    QSignalSpy spy(&signals_, &TerminationSignals::received);
    // Without the handler this would end the test program here.
    std::raise(signalNumber);
    QCOMPARE(spy.size(), 0); // not from inside the handler
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
}

// Started under nohup, the program must survive the hangup it was protected from.
void TestTerminationSignals::aSignalIgnoredAtStartStaysIgnored()
{
    std::signal(SIGHUP, SIG_IGN);
    {
        TerminationSignals signals_;
        QSignalSpy spy(&signals_, &TerminationSignals::received);
        std::raise(SIGHUP);
        // Requests come in the order raised: once the later SIGTERM is in, a SIGHUP would be too.
        std::raise(SIGTERM);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    QVERIFY(after.sa_handler == SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"

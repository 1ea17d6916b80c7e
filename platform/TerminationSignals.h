#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT, the ways a session, a terminal or a service manager asks the program to
// end, turned into a signal delivered by the event loop, where ending cleanly is safe. While an
// instance lives, these no longer kill the process outright.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
    void readPending();
};

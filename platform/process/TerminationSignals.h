// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT, the ways a session, a terminal or a service manager asks the program to
// end, turned into a signal delivered by the event loop, where ending cleanly is safe. While an
// instance lives, these no longer kill the process outright. A signal the program was started with
// ignored stays ignored.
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
    QList<int> m_handled;
    void readPending();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/CommandLine.h"

#include <QObject>

class QLocalServer;
class QLocalSocket;
class SingleInstance;

// How a later start reaches the copy of the clock that runs for the same settings file, so that
// starting the program is a way to bring the clock forward from the keyboard. The instance lock alone
// says whether a copy runs; this only carries the request to it.
//
// The running copy answers on the session bus, under the application id, with an object that has
// Activate and OpenScheduler; and on a local socket in the runtime folder, named like the lock, for a
// start that has no session bus or finds the bus name held by a clock of other settings.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // instance: the lock this copy holds; it must outlive the channel.
    explicit InstanceChannel(const SingleInstance& instance, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // In the copy that holds the lock: starts answering later starts. Where neither way can be
    // opened, later starts end quietly as they always have.
    void listen();
    bool listensOnBus() const { return m_onBus; }
    bool listensOnSocket() const;

    // In a start that found the lock held: hands `request` to the running copy and waits for it to be
    // received (not carried out). False when the running copy could not be reached.
    static bool ask(const SingleInstance& instance, StartRequest request);

    // The object path on the session bus, and the local socket's file for `instance`.
    static QString busObjectPath();
    static QString socketFileName(const SingleInstance& instance);

signals:
    // Emitted from the event loop, after the asking start has had its answer.
    void activateRequested();
    void schedulerRequested();

private:
    const SingleInstance& m_instance;
    QLocalServer* m_server = nullptr;
    bool m_onBus = false;

    void listenOnBus();
    void listenOnSocket();
    void readRequest(QLocalSocket* socket);

    friend class InstanceBusObject;
    // Passes a request on once the event loop is back, so that a modal window it opens does not hold
    // the answer to the start that asked.
    void deliver(StartRequest request);
};

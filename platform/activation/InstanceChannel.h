// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/activation/StartRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>

class SingleInstance;

// How a later start reaches the copy of the clock that runs for the same settings file, so that
// starting the program is a way to bring the clock forward from the keyboard. The instance lock alone
// says whether a copy runs; this only carries the request to it.
//
// The running copy answers on the session bus as desktop applications do, through the standard
// org.freedesktop.Application interface at busObjectPath(): Activate brings the clock forward,
// ActivateAction "scheduler" also opens its events list, and Open is refused, as the clock opens no
// files. The clock of the user's own settings file (~/.config/Quorvinet/Quorvinet.conf) owns the
// application id, where a launcher finds it; a clock of other settings owns a name of its own made
// from the settings file's path, and the application id too while no clock of the user's own settings
// has it. A later start always calls the name of its own settings file, and so reaches its own copy.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // instance: the lock this copy holds; it must outlive the channel.
    explicit InstanceChannel(const SingleInstance& instance, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // In the copy that holds the lock: starts answering later starts on the session bus, where there
    // is one. Returns why it cannot answer on the bus there is, or the empty text; later starts that
    // cannot reach this copy say so themselves.
    QString listen();

    // In a start that found the lock held: hands `request` to the running copy and waits at most
    // kAnswerTimeoutMs for it to be received (not carried out). Returns why the running copy could not
    // be reached, or the empty text.
    static QString ask(const SingleInstance& instance, StartRequest request);

    // The name on the session bus that a clock of `instance`'s settings file answers under.
    static QString busName(const SingleInstance& instance);
    static QString busObjectPath();

    // A running copy answers within milliseconds even while a box is open; one that does not within
    // this is stuck, and the start asking it ends rather than waits. Every call on the bus waits at
    // most this long.
    static constexpr int kAnswerTimeoutMs = 2000;

signals:
    // Emitted from the event loop, after the caller has had its answer.
    void activateRequested();
    void schedulerRequested();

private:
    const SingleInstance& m_instance;
    QStringList m_ownedNames;

    friend class ApplicationObject;
    // Passes a request on once the event loop is back, so that a modal window it opens does not hold
    // the answer to the caller.
    void deliver(StartRequest request);
};

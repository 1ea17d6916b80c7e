// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// One end written by the handler, the other read by the event loop: all a handler may safely do.
int g_pipe[2] = {-1, -1};

// Saves and restores errno because a write inside the handler could change it under the code the
// signal interrupted.
void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char number = static_cast<char>(signalNumber);
    // The socket is nonblocking and the result is ignored, so a full buffer drops the byte rather
    // than stalling the handler.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // Only one instance sets up the pair: a second one made while the first lives finds g_pipe
    // open and keeps m_notifier null, so it handles nothing.
    if (g_pipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) {
        // A signal ignored by whoever started us stays ignored, as with nohup.
        struct sigaction inherited = {};
        ::sigaction(signalNumber, nullptr, &inherited);
        if (inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
        m_handled.append(signalNumber);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Only the signals this instance took over go back to the default; inherited ignored ones stay
    // untouched.
    for (const int signalNumber : m_handled)
        std::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Reset so that a later instance can build the pair again.
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPending()
{
    char number = 0;
    // Drains every pending byte, since several signals can arrive before the notifier fires; the
    // nonblocking read stops once the socket is empty.
    while (::read(g_pipe[1], &number, 1) == 1)
        emit received(number);
}

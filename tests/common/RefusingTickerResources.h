// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/DigitTicker.h"

#include <cerrno>
#include <system_error>

// The system as it is when it has no descriptor left for the ticker's wake-up counter, or allows no
// more threads: refused as the system refuses, once; the next start gets what it asks for.
class RefusingTickerResources : public TickerResources
{
public:
    enum class Refusal
    {
        None,
        StopCounter,
        Thread
    };

    explicit RefusingTickerResources(Refusal refusal = Refusal::None)
        : m_refusal(refusal)
    {}

    void refuseNext(Refusal refusal) { m_refusal = refusal; }

    int openStopCounter() override
    {
        if (m_refusal == Refusal::StopCounter) {
            m_refusal = Refusal::None;
            errno = EMFILE;
            return -1;
        }
        return TickerResources::openStopCounter();
    }

    std::thread startThread(std::function<void()> work) override
    {
        if (m_refusal == Refusal::Thread) {
            m_refusal = Refusal::None;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return TickerResources::startThread(std::move(work));
    }

private:
    Refusal m_refusal;
};

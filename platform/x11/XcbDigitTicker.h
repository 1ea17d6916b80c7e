// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/DigitTicker.h"
#include "platform/x11/XcbPictureCopier.h"

#include <atomic>

#include <xcb/xcb.h>

class XcbDigitTicker : public DigitTicker
{
public:
    // Owns the connection and the copier on it from here on, whatever begin() then says.
    XcbDigitTicker(xcb_connection_t* connection, std::unique_ptr<XcbPictureCopier> copier,
                   const std::array<QPixmap, 10>& digits, const std::array<QRect, 6>& boxes,
                   std::unique_ptr<TimeSource> time, std::function<void()> newMinute);
    ~XcbDigitTicker() override;

    // Starts the thread; false when the system refuses it or its wake-up counter.
    bool begin(TickerResources& resources);

    void redrawAll() override { m_redrawAll = true; }

private:
    void run();
    // Writes the requests to the server at once, in one system call where the socket takes them all.
    void send(const xcb_copy_area_request_t* requests, size_t count);
    static void socketWanted(void* ticker);

    xcb_connection_t* m_connection;
    std::unique_ptr<XcbPictureCopier> m_copier;
    std::array<qint64, 10> m_digitKeys{};
    const std::array<QRect, 6> m_boxes;
    std::unique_ptr<TimeSource> m_time;
    std::function<void()> m_newMinute;
    std::atomic<bool> m_redrawAll{true};
    // An event counter: written once, it ends the thread's sleep and the thread. -1 until made.
    int m_stop = -1;
    // The thread writes to the connection's socket itself, until xcb asks for it back.
    bool m_socketTaken = false;
    std::thread m_thread;
};

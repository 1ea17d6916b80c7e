// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/DigitTicker.h"
#include "platform/x11/XcbPictureCopier.h"

#include <atomic>
#include <thread>

#include <xcb/xcb.h>

class XcbDigitTicker : public DigitTicker
{
public:
    XcbDigitTicker(xcb_connection_t* connection, std::unique_ptr<XcbPictureCopier> copier,
                   const std::array<QPixmap, 10>& digits, const std::array<QRect, 6>& boxes,
                   std::unique_ptr<TimeSource> time, std::function<void()> newMinute);
    ~XcbDigitTicker() override;

    void redrawAll() override { m_redrawAll = true; }

private:
    void run();

    xcb_connection_t* m_connection;
    std::unique_ptr<XcbPictureCopier> m_copier;
    std::array<qint64, 10> m_digitKeys{};
    const std::array<QRect, 6> m_boxes;
    std::unique_ptr<TimeSource> m_time;
    std::function<void()> m_newMinute;
    std::atomic<bool> m_redrawAll{true};
    int m_stop; // an event counter: written once, it ends the thread's sleep and the thread
    std::thread m_thread;
};

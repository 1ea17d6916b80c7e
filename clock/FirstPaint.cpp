// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// How long a shown window may go unpainted before the work waiting for it goes ahead anyway.
constexpr int kLongestWaitMs = 500;

} // namespace

FirstPaint::FirstPaint(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    m_longest = new QTimer(this);
    m_longest->setSingleShot(true);
    m_longest->setInterval(kLongestWaitMs);
    connect(m_longest, &QTimer::timeout, this, &FirstPaint::finish);
    // From the event loop: by then a window that is to be shown at start has been.
    QTimer::singleShot(0, this, [this] {
        if (!m_window->isVisible())
            finish();
        else if (!m_done)
            m_longest->start();
    });
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the window paints: the news goes out from the event loop, once the paint is done and
    // on its way to the display.
    if (watched == m_window && event->type() == QEvent::Paint && !m_done)
        QTimer::singleShot(0, this, &FirstPaint::finish);
    return QObject::eventFilter(watched, event);
}

void FirstPaint::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_longest->stop();
    m_window->removeEventFilter(this);
    emit done();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QTimer;
class QWidget;

// Says once that a window is on the screen: after its first paint has gone out, or from the event loop
// if it is not shown by then, or after a while if no paint comes (a window mapped entirely under
// others, or off every screen, is not painted until it shows). The work that the window does not need
// in order to appear waits for it, so that it does not compete with the window manager and the
// display server for the machine while they put the window up.
class FirstPaint : public QObject
{
    Q_OBJECT
public:
    explicit FirstPaint(QWidget* window);

signals:
    void done();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    // The parent: it outlives this.
    QWidget* const m_window;
    QTimer* m_longest = nullptr;
    bool m_done = false;
};

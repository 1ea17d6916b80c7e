// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QTimer;
class QWidget;
class QWindow;

// The end of a drag of a top-level window, as the display server sees it. A window manager that moves
// the window itself keeps the button's release to itself, and reports the window's last moves a moment
// after the window asked for them: the drag is over once the button is up and the window has rested,
// and then this says where it came to rest.
class DragSettle : public QObject
{
    Q_OBJECT
public:
    explicit DragSettle(QWidget* window);

    // A drag begins with the left button held on the window: the window manager is asked to move it, as
    // it moves its own frames (some ignore a mapped window that moves itself). False where it will not:
    // then the window moves itself.
    bool begin();
    // Whether the window manager moves the window for the drag that is on.
    bool windowManagerMoves() const { return m_systemMove; }
    // The drag ended on the window's side (its release, or the report below). The window system reports
    // the last move asked for a moment later: the place is reported again then.
    void end();
    // Where the window is now, as the display server has it. Qt does not always hear where a window
    // manager put the window (weston's says nothing, and across screens of different density Qt may keep
    // the old screen): after the window manager's move Qt is told, so that it maps, sizes and scales the
    // window for where it is. Where the window moved itself, the place it asked for may still be on its
    // way, and Qt's idea stands.
    QPoint restingPlace();
    // Where the display server has the window, or where Qt thinks it is where that cannot be known.
    QPoint placeOnScreen() const;
    // Follows the moves the window system reports for the window's native window, once it has one.
    void watch();

signals:
    // The window rests after a drag, at `place` (as restingPlace() gives it).
    void cameToRest(const QPoint& place);

private:
    QWidget* m_window;
    // Runs out once the window has rested for a moment after a drag.
    QTimer* m_settle;
    // The window manager moves the window for the drag that is on.
    bool m_systemMove = false;
    // The window manager moved the window in the last drag, and may not have told Qt where to.
    bool m_movedByManager = false;
    // The native window whose moves, as the window system reports them, keep a drag from settling.
    QPointer<QWindow> m_watched;

    void settle();
    void placeReported();
};

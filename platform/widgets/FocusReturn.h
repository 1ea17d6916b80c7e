// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QWindow;

// Gives the focus back once a window that took it has closed. X window managers do not all hand it back
// by themselves when a dialog, a box or a popup menu goes away, and the focus then rests on no window at
// all (keys go nowhere and a screen reader says nothing), or on the clock though the user was typing
// into another program when an announcement came.
//
// Made just before such a window opens, it remembers the window that is active then, the program's own
// or another program's (as the window manager reports it); restore(), or the end of its life, activates
// that window again if it is still shown, or else `fallback` if that is. Where the user has moved the
// focus meanwhile (clicked another window, of this program or another), it is left where they put it.
class FocusReturn
{
public:
    explicit FocusReturn(QWidget* fallback = nullptr);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    void restore();

    // The program's window restore() activates now; null when there is none to go back to, or when the
    // focus goes back to another program's window.
    QWidget* target() const;

    // The other program's window that had the focus when this was made, 0 when none.
    quint32 otherProgramWindow() const { return m_otherWindow; }

    // Whether the user has given the focus to another window since this was made.
    bool userMovedFocus() const;

private:
    QPointer<QWidget> m_previous;
    QPointer<QWidget> m_fallback;
    quint32 m_otherWindow = 0;
    // The program's windows that were shown already: the focus going to one of them, other than the one
    // to go back to, is the user's doing (a box or list shown meanwhile is not).
    QList<QPointer<QWindow>> m_earlierWindows;
    QObject m_watch;
    bool m_movedToOwn = false;
    bool m_restored = false;

    void focusWindowChanged(QWindow* window);
};

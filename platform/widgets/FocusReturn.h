// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// Gives the focus back once a window that took it has closed. X window managers do not all hand it back
// by themselves when a dialog, a box or a popup menu goes away, and the focus then rests on no window at
// all: keys go nowhere and a screen reader says nothing.
//
// Made just before such a window opens, it remembers the program's window that is active; restore(), or
// the end of its life, activates that window again if it is still shown, or else `fallback` if that is.
class FocusReturn
{
public:
    explicit FocusReturn(QWidget* fallback = nullptr);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    void restore();

    // The window restore() activates now; null when there is none to go back to.
    QWidget* target() const;

private:
    QPointer<QWidget> m_previous;
    QPointer<QWidget> m_fallback;
};

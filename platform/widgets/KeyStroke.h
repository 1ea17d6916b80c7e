// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

// One key going down and coming up again in the same window, for a window that acts on a key and then
// closes. Acting on the press would close the window while the key is still down: its release then
// lands in the window behind, and a tool that sends the press into the window through the X server
// (XTEST) but the release with XSendEvent once the window has lost the focus, as xdotool does, leaves
// the key held in the server for good, its repeats closing every menu and window opened after. Acting
// on the release keeps the stroke in one window.
class KeyStroke
{
public:
    // A press of a key that is to act: begins the stroke, or is a repeat of the key held (ignored).
    void pressed(const QKeyEvent& press);

    // Whether `release` ends the stroke begun by the last press taken: a release of the same key that
    // is no repeat. A release whose press went elsewhere (the key that opened the window) ends none.
    bool completes(const QKeyEvent& release);

    // Forgets a stroke begun, as when the window is opened afresh.
    void forget() { m_down.reset(); }

private:
    struct Down
    {
        int key;
        quint32 scanCode;
    };
    std::optional<Down> m_down;
};

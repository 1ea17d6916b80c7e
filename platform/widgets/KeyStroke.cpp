// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/KeyStroke.h"

#include <QKeyEvent>

void KeyStroke::pressed(const QKeyEvent& press)
{
    // A key held down repeats as pairs of release and press, both marked as repeats.
    if (press.isAutoRepeat())
        return;
    m_down = Down{press.key(), press.nativeScanCode()};
}

bool KeyStroke::completes(const QKeyEvent& release)
{
    if (!m_down || release.isAutoRepeat() || release.key() != m_down->key ||
        release.nativeScanCode() != m_down->scanCode)
        return false;
    m_down.reset();
    return true;
}

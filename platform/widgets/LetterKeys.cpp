// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LetterKeys.h"

#include <QKeyEvent>

#include <array>

namespace {

// The X key codes (the kernel's key numbers plus 8) of the letter keys, as a US keyboard labels
// them, A to Z.
constexpr std::array<quint32, 26> kLetterKeyCodes = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58, // A to M
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52, // N to Z
};

bool writesAnotherScript(int key)
{
    // Qt gives a letter key the upper case of the character it types; its own key codes for other
    // keys lie above every character.
    return key > 0x7f && key < Qt::Key_Escape;
}

// X key symbols: Shift_L to Hyper_R, the ISO lock, latch and level shifts with the group switches, and
// Mode_switch and Num_Lock.
constexpr quint32 kFirstModifierSymbol = 0xffe1;
constexpr quint32 kLastModifierSymbol = 0xffee;
constexpr quint32 kFirstIsoSymbol = 0xfe01;
constexpr quint32 kLastIsoSymbol = 0xfe13;
constexpr quint32 kModeSwitchSymbol = 0xff7e;
constexpr quint32 kNumLockSymbol = 0xff7f;

bool isModifierQtKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isModifierKey(const QKeyEvent& event)
{
    if (isModifierQtKey(event.key()))
        return true;
    // Some shifts (the fifth level's, the group latches) have no Qt key; their X symbol tells.
    const quint32 symbol = event.nativeVirtualKey();
    return (symbol >= kFirstModifierSymbol && symbol <= kLastModifierSymbol) ||
           (symbol >= kFirstIsoSymbol && symbol <= kLastIsoSymbol) || symbol == kModeSwitchSymbol ||
           symbol == kNumLockSymbol;
}

int letterKey(const QKeyEvent& event)
{
    if (!writesAnotherScript(event.key()))
        return event.key();
    for (int letter = 0; letter < int(kLetterKeyCodes.size()); ++letter) {
        if (kLetterKeyCodes[letter] == event.nativeScanCode())
            return Qt::Key_A + letter;
    }
    return event.key();
}

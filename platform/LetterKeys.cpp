#include "platform/LetterKeys.h"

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

} // namespace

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

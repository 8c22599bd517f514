#pragma once
// Qt key events in the terms of the form runtime: Windows virtual-key codes, shift bits
// (Shift 4, Ctrl 8, Alt 16) and the text a key types.

#include <string>

class QKeyEvent;

namespace merrivan::desktop {

struct TranslatedKey {
    int virtualKey = 0;  // 0: a key the forms have no code for (a lone Shift, a media key)
    int shiftState = 0;
    std::string text;  // "" for keys that type nothing (and while Ctrl or Alt is held)
};

TranslatedKey translateKey(const QKeyEvent& event);

}  // namespace merrivan::desktop

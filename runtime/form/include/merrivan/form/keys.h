#pragma once
// Keys as the form runtime reports them: Windows virtual-key codes, a shift state, and names.
//
// Shift state bits (as in a synthetic key press `sendKey(0, VK_HOME, kCtrl)`):
//   kShift = 4, kCtrl = 8, kAlt = 16. (The value 8 means "Ctrl held".)
//
// Key names (keyName): "VK_RETURN", "VK_ESC", "VK_TAB", "VK_BACK", "VK_SPACE", "VK_PRIOR",
// "VK_NEXT", "VK_END", "VK_HOME", "VK_LEFT", "VK_UP", "VK_RIGHT", "VK_DOWN", "VK_INSERT",
// "VK_DELETE", "VK_F1" … "VK_F12"; letter keys are the upper-case letter ("G"), digit keys the
// digit ("7"); anything else "VK_<code>" in decimal.

#include <string>
#include <string_view>

namespace merrivan::form {

namespace vk {
inline constexpr int kBack = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPrior = 33;  // Page Up
inline constexpr int kNext = 34;   // Page Down
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int k0 = 48;    // '0' … '9' are 48 … 57
inline constexpr int kA = 65;    // 'A' … 'Z' are 65 … 90
inline constexpr int kF1 = 112;  // F1 … F12 are 112 … 123
inline constexpr int kF2 = 113;
inline constexpr int kF3 = 114;
inline constexpr int kF4 = 115;
inline constexpr int kF5 = 116;
inline constexpr int kF6 = 117;
inline constexpr int kF7 = 118;
inline constexpr int kF8 = 119;
inline constexpr int kF9 = 120;
inline constexpr int kF10 = 121;
inline constexpr int kF11 = 122;
inline constexpr int kF12 = 123;
}  // namespace vk

namespace shift {
inline constexpr int kNone = 0;
inline constexpr int kShift = 4;
inline constexpr int kCtrl = 8;
inline constexpr int kAlt = 16;
}  // namespace shift

std::string keyName(int virtualKey);

// The virtual key of a key name ("VK_F3" → 114, "G" → 71, "VK_191" → 191); 0 when unknown.
int virtualKeyOf(std::string_view name);

// The virtual key that types `c` on a US keyboard, and whether Shift is needed (for scripted
// typing): 'a' → ('A', no), 'A' → ('A', yes), '/' → (191, no). Other characters: (0, no).
struct KeyStroke {
    int virtualKey = 0;
    bool shift = false;
};
KeyStroke keyStrokeFor(char c);

}  // namespace merrivan::form

/*
 * Translates in both directions between key presses and characters for a US keyboard, using one
 * table indexed by scan code. bios_character reads a single row, choosing the column by modifier,
 * and key_for_character searches the columns for a key that gives the wanted character. The two
 * are not exact inverses: several keys can give the same character, and the search settles on one.
 * Neither keeps any state.
 */
#include "merrivan/dos/keyboard_layout.h"

#include <array>

namespace merrivan::dos {

namespace {

// One row per scan code 00h-39h: the character without modifier, with Shift, with Ctrl
// (-1: the combination gives nothing).
struct KeyRow {
    // Wider than a byte so that -1 stays distinct from 0x00, which is a real result.
    int normal, shifted, ctrl;
};

// The position is the scan code, so a row must never be added or dropped in the middle.
constexpr std::array<KeyRow, 0x3A> kRows = {{
    {-1, -1, -1},        // 00
    {0x1B, 0x1B, 0x1B},  // 01 Esc
    {'1', '!', -1},      // 02
    {'2', '@', 0x00},    // 03 (Ctrl+2 gives NUL, passed as an extended key)
    {'3', '#', -1},      // 04
    {'4', '$', -1},      // 05
    {'5', '%', -1},      // 06
    {'6', '^', 0x1E},    // 07
    {'7', '&', -1},      // 08
    {'8', '*', -1},      // 09
    {'9', '(', -1},      // 0A
    {'0', ')', -1},      // 0B
    {'-', '_', 0x1F},    // 0C
    {'=', '+', -1},      // 0D
    {0x08, 0x08, 0x7F},  // 0E Backspace
    {0x09, 0x00, -1},    // 0F Tab (Shift+Tab is an extended key)
    {'q', 'Q', 0x11},    // 10
    {'w', 'W', 0x17},    // 11
    {'e', 'E', 0x05},    // 12
    {'r', 'R', 0x12},    // 13
    {'t', 'T', 0x14},    // 14
    {'y', 'Y', 0x19},    // 15
    {'u', 'U', 0x15},    // 16
    {'i', 'I', 0x09},    // 17
    {'o', 'O', 0x0F},    // 18
    {'p', 'P', 0x10},    // 19
    {'[', '{', 0x1B},    // 1A
    {']', '}', 0x1D},    // 1B
    {0x0D, 0x0D, 0x0A},  // 1C Enter
    {-1, -1, -1},        // 1D Ctrl
    {'a', 'A', 0x01},    // 1E
    {'s', 'S', 0x13},    // 1F
    {'d', 'D', 0x04},    // 20
    {'f', 'F', 0x06},    // 21
    {'g', 'G', 0x07},    // 22
    {'h', 'H', 0x08},    // 23
    {'j', 'J', 0x0A},    // 24
    {'k', 'K', 0x0B},    // 25
    {'l', 'L', 0x0C},    // 26
    {';', ':', -1},      // 27
    {'\'', '"', -1},     // 28
    {'`', '~', -1},      // 29
    {-1, -1, -1},        // 2A left Shift
    {'\\', '|', 0x1C},   // 2B
    {'z', 'Z', 0x1A},    // 2C
    {'x', 'X', 0x18},    // 2D
    {'c', 'C', 0x03},    // 2E
    {'v', 'V', 0x16},    // 2F
    {'b', 'B', 0x02},    // 30
    {'n', 'N', 0x0E},    // 31
    {'m', 'M', 0x0D},    // 32
    {',', '<', -1},      // 33
    {'.', '>', -1},      // 34
    {'/', '?', -1},      // 35
    {-1, -1, -1},        // 36 right Shift
    {'*', '*', -1},      // 37 keypad *
    {-1, -1, -1},        // 38 Alt
    {' ', ' ', ' '},     // 39 space
}};

// Keys beyond the table that give no character of their own. 4Ah and 4Eh are left out of the
// range, so bios_character gives nothing for them.
bool is_extended_only(std::uint8_t scan) {
    return (scan >= 0x3B && scan <= 0x44) ||
           (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E) || scan == 0x57 ||
           scan == 0x58;
}

}  // namespace

// Zero means an extended key, to be told apart by its scan code; no value means the press gives
// nothing. Ctrl wins over Shift, so Ctrl+Shift+C gives 03h just as Ctrl+C does.
std::optional<std::uint8_t> bios_character(std::uint8_t scan, bool shift, bool ctrl) {
    if (scan < kRows.size()) {
        const KeyRow& row = kRows[scan];
        const int c = ctrl ? row.ctrl : shift ? row.shifted : row.normal;
        if (c < 0) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(c);
    }
    if (is_extended_only(scan)) {
        return std::uint8_t{0};
    }
    return std::nullopt;
}

// Characters with a key of their own get that key and not the Ctrl combination that shares the
// code: 08h is Backspace, not Ctrl+H.
std::optional<PhysicalKey> key_for_character(std::uint8_t ch) {
    switch (ch) {
        case 0x08:
            return PhysicalKey{scan::kBackspace, false, false};
        case 0x09:
            return PhysicalKey{scan::kTab, false, false};
        case 0x0D:
            return PhysicalKey{scan::kEnter, false, false};
        case 0x1B:
            return PhysicalKey{scan::kEsc, false, false};
        case 0x7F:
            return PhysicalKey{scan::kBackspace, false, true};
        default:
            break;
    }
    // The passes run from no modifier to Shift to Ctrl, so the simplest press wins: '*' gives the
    // keypad key 37h, not Shift+8. 'A' is found in the second pass as Shift with 1Eh, and 03h in
    // the third as Ctrl+C.
    for (std::uint8_t s = 0; s < kRows.size(); ++s) {
        if (kRows[s].normal == ch) {
            return PhysicalKey{s, false, false};
        }
    }
    for (std::uint8_t s = 0; s < kRows.size(); ++s) {
        if (kRows[s].shifted == ch) {
            return PhysicalKey{s, true, false};
        }
    }
    for (std::uint8_t s = 0; s < kRows.size(); ++s) {
        if (kRows[s].ctrl == ch) {
            return PhysicalKey{s, false, true};
        }
    }
    // Reached for codes from 80h up, which no row holds.
    return std::nullopt;
}

}  // namespace merrivan::dos

#pragma once
// The US keyboard as the BIOS sees it: scan codes (set 1) and the characters they give with no
// modifier, with Shift and with Ctrl.

#include <cstdint>
#include <optional>

namespace merrivan::dos {

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kLeftBracket = 0x1A;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kC = 0x2E;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kScrollLockBreak = 0x46;  // Ctrl + this key is Ctrl-Break
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kF11 = 0x57;
inline constexpr std::uint8_t kF12 = 0x58;
}  // namespace scan

// Bits of the BIOS keyboard status byte at 0040:0017.
namespace shift_flag {
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;
}  // namespace shift_flag

// A key as the keyboard controller reports it, with the modifiers held.
struct PhysicalKey {
    std::uint8_t scan = 0;
    bool shift = false;
    bool ctrl = false;
};

// The BIOS's translation: the character code of a key (0 for keys that have none, such as the
// cursor and function keys, which the BIOS passes as 0 then the scan code); nullopt when the
// combination gives nothing at all.
std::optional<std::uint8_t> bios_character(std::uint8_t scan, bool shift, bool ctrl);

// The key and modifiers that type an ASCII character (0x00-0x7F); nullopt for codes no key
// gives. Control codes come out as Ctrl + a key, except 08h (Backspace), 09h (Tab), 0Dh (Enter)
// and 1Bh (Esc), which come out as those keys.
std::optional<PhysicalKey> key_for_character(std::uint8_t ch);

}  // namespace merrivan::dos

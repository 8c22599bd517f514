#pragma once
// How the bytes a terminal sends become PC keys: one byte per ordinary key (control codes as
// Ctrl + a letter), and escape sequences for the cursor and function keys, which the BIOS then
// passes to the program as two codes (0, scan code).
//
// A terminal can't tell Esc from Ctrl+[: the byte 1Bh on its own is the Esc key.

#include <optional>
#include <string_view>

#include "merrivan/dos/keyboard_layout.h"

namespace merrivan::dos {

// One byte from the terminal. 7Fh (DEL, what most terminals send for Backspace) and 08h are
// Backspace; 0Dh is Enter; bytes of 80h and above give nothing.
std::optional<PhysicalKey> key_for_terminal_byte(unsigned char byte);

// The rest of an escape sequence after the 1Bh: "[A" (Up), "OP" (F1), "[3~" (Del) ...;
// nullopt for sequences that name no key the layer knows.
std::optional<PhysicalKey> key_for_escape_sequence(std::string_view rest);

// True when the bytes after 1Bh are a complete sequence (or can never become one).
bool escape_sequence_complete(std::string_view rest);

}  // namespace merrivan::dos

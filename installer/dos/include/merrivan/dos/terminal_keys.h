#pragma once
// How the bytes a terminal sends become PC keys: one byte per ordinary key (control codes as
// Ctrl + a letter), and escape sequences for the cursor and function keys, which the BIOS then
// passes to the program as two codes (0, scan code).
//
// The byte 1Bh is the Esc key unless the bytes after it are a key sequence a terminal sends
// (ESC [ A, ESC O P, ESC [ 3 ~, ESC [ 1 ; 5 A, ...). Esc followed at once by any other key is
// two keys: Esc, then that key. A terminal can't tell Esc from Ctrl+[, nor Alt+x from Esc then
// x: both are Esc first.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/dos/keyboard_layout.h"

namespace merrivan::dos {

// Keys typed before the program took the terminal went through the terminal's own line editing:
// its Backspace already erased what it could (one with nothing before it was dropped), and its
// Enter became a line feed. So each line typed ahead is given as a line typed into an emptied
// field: Backspaces enough for the longest DOS input line (127), the line, then Enter (0Dh); a
// line that is only Enter is Enter alone, and text without Enter ends the same way without it.
// The result is bytes as the terminal sends them in raw mode, for TerminalKeyDecoder.
std::string keys_typed_ahead(std::string_view edited_lines);

// One byte from the terminal. 7Fh (DEL, what most terminals send for Backspace) and 08h are
// Backspace; 0Dh is Enter; 1Bh is Esc; bytes of 80h and above give nothing.
std::optional<PhysicalKey> key_for_terminal_byte(unsigned char byte);

// The keys in a stream of terminal bytes, taken as they arrive (several keys may come in one
// read, a sequence may be split over two reads).
//
//     decoder.add(bytes);
//     while (auto key = decoder.next_key()) { ... }
//     if (decoder.waiting()) { wait briefly for more bytes; if none come: decoder.finish(); }
class TerminalKeyDecoder {
  public:
    void add(std::string_view bytes);

    // The next key of the bytes added so far; nullopt when no whole key is there yet. Key
    // sequences that stand for no PC key (Ctrl + a cursor key, a keypad key in application
    // mode) are read whole and give nothing.
    std::optional<PhysicalKey> next_key();

    // True when, next_key() having given nothing, bytes are kept that may still become a key
    // sequence (1Bh alone, "ESC [ 1").
    bool waiting() const { return !pending_.empty(); }

    // No more bytes came in time: what is kept is taken as typed, key by key (1Bh alone is
    // Esc). Bytes added afterwards are decoded afresh.
    void finish();

  private:
    // The next key of the pending bytes; when nothing follows them, a sequence cut short is
    // taken as typed.
    std::optional<PhysicalKey> decode(bool nothing_follows);

    std::string pending_;
    std::deque<PhysicalKey> ready_;  // keys decoded by finish()
};

// Every key in the bytes, as if nothing more followed them.
std::vector<PhysicalKey> decode_terminal_keys(std::string_view bytes);

// One sequence on its own, by the rules the decoder uses. `rest` is what follows a 1Bh.
// Complete: no byte added to it could make it a longer key sequence (it is one, or it can never
// be one: then the 1Bh is Esc).
bool escape_sequence_complete(std::string_view rest);
// The PC key when the bytes are exactly one key sequence that stands for one ("[A", "OP",
// "[3~"); nullopt for anything else, a sequence cut short or followed by more bytes included.
std::optional<PhysicalKey> key_for_escape_sequence(std::string_view rest);

}  // namespace merrivan::dos

// Fuzzes the installer's terminal key decoder, the bytes a terminal sends becoming PC keys:
// - a byte that gives a key gives one whose BIOS character is that byte again (DEL, which is
//   Backspace, aside), so typing a character in the terminal types it in the program;
// - read as the rest of an escape sequence, the bytes are gathered up to the first point where
//   the sequence is complete, as the host machine does: a sequence that names a key must be
//   complete there and at no earlier byte, or the key could never be read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/dos/terminal_keys.h"

namespace dos = merrivan::dos;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto key = dos::key_for_terminal_byte(data[i]);
        if (!key || data[i] == 0x7F)
            continue;
        const auto ch = dos::bios_character(key->scan, key->shift, key->ctrl);
        if (!ch || *ch != data[i])
            std::abort();
    }
    const std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::size_t complete = rest.size() + 1;  // the first length at which the sequence is complete
    for (std::size_t n = 0; n <= rest.size(); ++n) {
        if (dos::escape_sequence_complete(rest.substr(0, n))) {
            complete = n;
            break;
        }
    }
    for (std::size_t n = 1; n <= rest.size() && n <= complete; ++n) {
        if (dos::key_for_escape_sequence(rest.substr(0, n)) && n != complete)
            std::abort();
    }
    return 0;
}

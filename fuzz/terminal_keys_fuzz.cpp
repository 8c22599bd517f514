// Fuzzes the installer's terminal key decoder (TerminalKeyDecoder, decode_terminal_keys), the
// bytes a terminal sends becoming PC keys:
// - the keys do not depend on how the bytes arrive: fed one byte per read, or split in two at a
//   point the input picks, the decoder gives the keys the whole read gives, and it waits only
//   while it holds bytes and gives nothing at all while waiting;
// - at most one key per byte, and bytes without a 1Bh give exactly one key per byte below 80h,
//   whose BIOS character is that byte again (DEL, which is Backspace, aside), so typing a
//   character in the terminal types it in the program;
// - read as the rest of an escape sequence, a sequence that names a key is complete at its last
//   byte and at no earlier one, or the key could never be read.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/dos/terminal_keys.h"

namespace dos = merrivan::dos;

namespace {

bool same(const dos::PhysicalKey& a, const dos::PhysicalKey& b) {
    return a.scan == b.scan && a.shift == b.shift && a.ctrl == b.ctrl;
}

bool sameKeys(const std::vector<dos::PhysicalKey>& a, const std::vector<dos::PhysicalKey>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

// Every key of the bytes, read in the pieces given, as the host machine reads them: after each
// read the keys there are, and the wait ended (finish) only when nothing more comes.
std::vector<dos::PhysicalKey> keysReadInPieces(const std::vector<std::string_view>& pieces) {
    dos::TerminalKeyDecoder decoder;
    std::vector<dos::PhysicalKey> keys;
    for (const std::string_view piece : pieces) {
        decoder.add(piece);
        while (const auto key = decoder.next_key()) keys.push_back(*key);
    }
    decoder.finish();
    while (const auto key = decoder.next_key()) keys.push_back(*key);
    if (decoder.waiting())
        std::abort();  // everything was taken as typed
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<dos::PhysicalKey> whole = dos::decode_terminal_keys(bytes);
    if (whole.size() > size)
        std::abort();

    std::vector<std::string_view> byteByByte;
    for (std::size_t i = 0; i < size; ++i) byteByByte.push_back(bytes.substr(i, 1));
    if (!sameKeys(keysReadInPieces(byteByByte), whole))
        std::abort();
    if (size > 1) {
        const std::size_t cut = data[size - 1] % size;
        if (!sameKeys(keysReadInPieces({bytes.substr(0, cut), bytes.substr(cut)}), whole))
            std::abort();
    }

    // Waiting means bytes are held, and nothing was given from them yet.
    {
        dos::TerminalKeyDecoder decoder;
        decoder.add(bytes);
        std::size_t given = 0;
        while (decoder.next_key()) ++given;
        if (decoder.waiting() && bytes.find('\x1b') == std::string_view::npos)
            std::abort();  // only a 1Bh can begin a sequence still to come
        if (!decoder.waiting() && given != whole.size())
            std::abort();
    }

    if (bytes.find('\x1b') == std::string_view::npos) {
        std::size_t typed = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto key = dos::key_for_terminal_byte(data[i]);
            if (data[i] < 0x80 && !key)
                std::abort();
            if (!key)
                continue;
            if (typed >= whole.size() || !same(*key, whole[typed++]))
                std::abort();
            if (data[i] == 0x7F)
                continue;
            const auto ch = dos::bios_character(key->scan, key->shift, key->ctrl);
            if (!ch || *ch != data[i])
                std::abort();
        }
        if (typed != whole.size())
            std::abort();
    }

    std::size_t complete = bytes.size() + 1;  // the first length at which the sequence is complete
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        if (dos::escape_sequence_complete(bytes.substr(0, n))) {
            complete = n;
            break;
        }
    }
    for (std::size_t n = 1; n <= bytes.size() && n <= complete; ++n) {
        if (dos::key_for_escape_sequence(bytes.substr(0, n)) && n != complete)
            std::abort();
    }
    return 0;
}

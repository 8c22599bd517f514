#include "merrivan/dos/terminal_keys.h"

#include <string>

namespace merrivan::dos {

std::optional<PhysicalKey> key_for_terminal_byte(unsigned char byte) {
    if (byte >= 0x80) {
        return std::nullopt;
    }
    if (byte == 0x7F) {
        return PhysicalKey{scan::kBackspace, false, false};
    }
    return key_for_character(byte);
}

bool escape_sequence_complete(std::string_view rest) {
    if (rest.empty()) {
        return false;
    }
    if (rest[0] != '[' && rest[0] != 'O') {
        return true;
    }
    if (rest.size() < 2) {
        return false;
    }
    const unsigned char last = static_cast<unsigned char>(rest.back());
    return last >= 0x40 && last <= 0x7E;
}

std::optional<PhysicalKey> key_for_escape_sequence(std::string_view rest) {
    auto plain = [](std::uint8_t s) { return PhysicalKey{s, false, false}; };
    if (rest.size() == 2 && (rest[0] == '[' || rest[0] == 'O')) {
        switch (rest[1]) {
            case 'A':
                return plain(scan::kUp);
            case 'B':
                return plain(scan::kDown);
            case 'C':
                return plain(scan::kRight);
            case 'D':
                return plain(scan::kLeft);
            case 'H':
                return plain(scan::kHome);
            case 'F':
                return plain(scan::kEnd);
            case 'P':
                return plain(scan::kF1);
            case 'Q':
                return plain(static_cast<std::uint8_t>(scan::kF1 + 1));
            case 'R':
                return plain(static_cast<std::uint8_t>(scan::kF1 + 2));
            case 'S':
                return plain(static_cast<std::uint8_t>(scan::kF1 + 3));
            default:
                return std::nullopt;
        }
    }
    if (rest.size() >= 3 && rest[0] == '[' && rest.back() == '~') {
        const std::string digits(rest.substr(1, rest.size() - 2));
        // Every key's code has one or two digits; a longer run (pasted text) names no key and
        // must not overflow the conversion.
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        switch (std::stoi(digits)) {
            case 1:
            case 7:
                return plain(scan::kHome);
            case 2:
                return plain(scan::kInsert);
            case 3:
                return plain(scan::kDelete);
            case 4:
            case 8:
                return plain(scan::kEnd);
            case 5:
                return plain(scan::kPageUp);
            case 6:
                return plain(scan::kPageDown);
            case 11:
                return plain(0x3B);
            case 12:
                return plain(0x3C);
            case 13:
                return plain(0x3D);
            case 14:
                return plain(0x3E);
            case 15:
                return plain(0x3F);
            case 17:
                return plain(0x40);
            case 18:
                return plain(0x41);
            case 19:
                return plain(0x42);
            case 20:
                return plain(0x43);
            case 21:
                return plain(0x44);
            case 23:
                return plain(scan::kF11);
            case 24:
                return plain(scan::kF12);
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace merrivan::dos

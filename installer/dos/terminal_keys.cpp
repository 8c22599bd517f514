#include "merrivan/dos/terminal_keys.h"

#include <cstddef>

namespace merrivan::dos {

namespace {

constexpr unsigned char kEscByte = 0x1B;
// Longer parameter runs than any key sends ("[1;5A", "[24;6~") are not key sequences.
constexpr std::size_t kMaxParameterBytes = 8;

PhysicalKey plain(std::uint8_t scan) {
    return PhysicalKey{scan, false, false};
}

// What the bytes after a 1Bh are.
struct Shape {
    enum Kind { kIncomplete, kSequence, kNotASequence };
    Kind kind = kNotASequence;
    std::size_t length = 0;          // of the sequence, without the 1Bh
    std::optional<PhysicalKey> key;  // the key it stands for, if any
};

Shape incomplete() {
    return Shape{Shape::kIncomplete, 0, std::nullopt};
}
Shape not_a_sequence() {
    return Shape{Shape::kNotASequence, 0, std::nullopt};
}
Shape sequence(std::size_t length, std::optional<PhysicalKey> key) {
    return Shape{Shape::kSequence, length, key};
}

bool is_parameter(char c) {
    return (c >= '0' && c <= '9') || c == ';';
}

// The PC key of a cursor or function key sent as CSI or SS3 and a letter, without modifiers.
std::optional<PhysicalKey> key_for_letter(char final) {
    switch (final) {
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
        case 'Q':
        case 'R':
        case 'S':
            return plain(static_cast<std::uint8_t>(scan::kF1 + (final - 'P')));
        default:
            return std::nullopt;
    }
}

// The PC key of "ESC [ <number> ~" (Home, Insert, Del, End, Page Up and Down, F1-F12).
std::optional<PhysicalKey> key_for_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 2 || digits.find(';') != std::string_view::npos) {
        return std::nullopt;  // none, or with a modifier
    }
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
    }
    switch (n) {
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
        case 12:
        case 13:
        case 14:
        case 15:
            return plain(static_cast<std::uint8_t>(scan::kF1 + (n - 11)));  // F1-F5
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return plain(static_cast<std::uint8_t>(scan::kF1 + 5 + (n - 17)));  // F6-F10
        case 23:
            return plain(scan::kF11);
        case 24:
            return plain(scan::kF12);
        default:
            return std::nullopt;
    }
}

// "ESC [ ..." : parameters (digits and ';') and a final byte, as cursor, editing and function
// keys send them in xterm, VT220, rxvt and the Linux console.
Shape control_sequence(std::string_view rest) {
    if (rest.size() < 2) {
        return incomplete();
    }
    if (rest[1] == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
        if (rest.size() < 3) {
            return incomplete();
        }
        if (rest[2] >= 'A' && rest[2] <= 'E') {
            return sequence(3, plain(static_cast<std::uint8_t>(scan::kF1 + (rest[2] - 'A'))));
        }
        return not_a_sequence();
    }
    std::size_t end = 1;
    while (end < rest.size() && is_parameter(rest[end])) {
        ++end;
    }
    const std::string_view parameters = rest.substr(1, end - 1);
    if (parameters.size() > kMaxParameterBytes) {
        return not_a_sequence();
    }
    if (end == rest.size()) {
        return incomplete();
    }
    const char final = rest[end];
    const std::size_t length = end + 1;
    switch (final) {
        case '~':
            return sequence(length, key_for_number(parameters));
        case '$':  // rxvt: Shift or Ctrl with an editing key
        case '^':
        case '@':
            if (parameters.empty()) {
                return not_a_sequence();
            }
            return sequence(length, std::nullopt);
        case 'Z':  // Shift+Tab
            return sequence(length, parameters.empty()
                                        ? std::optional(PhysicalKey{scan::kTab, true, false})
                                        : std::nullopt);
        case 'E':  // the keypad's 5
        case 'a':  // rxvt: Shift with a cursor key
        case 'b':
        case 'c':
        case 'd':
            return sequence(length, std::nullopt);
        default:
            break;
    }
    if (const auto key = key_for_letter(final)) {
        // "ESC [ 1 ; 5 A" is Ctrl+Up: a key sequence, but no key the field knows.
        const bool modified = !parameters.empty() && parameters != "1";
        return sequence(length, modified ? std::nullopt : key);
    }
    return not_a_sequence();
}

// "ESC O ...": cursor keys in application mode, F1-F4, the keypad in application mode.
Shape single_shift(std::string_view rest) {
    std::size_t end = 1;
    while (end < rest.size() && is_parameter(rest[end])) {
        ++end;
    }
    if (end - 1 > kMaxParameterBytes) {
        return not_a_sequence();
    }
    if (end == rest.size()) {
        return incomplete();
    }
    const char final = rest[end];
    const std::size_t length = end + 1;
    const bool modified = end > 1;
    if (const auto key = key_for_letter(final)) {
        return sequence(length, modified ? std::nullopt : key);
    }
    if (final == 'M') {  // the keypad's Enter
        return sequence(length, modified ? std::nullopt : std::optional(plain(scan::kEnter)));
    }
    if ((final >= 'j' && final <= 'y') || final == 'X' || (final >= 'a' && final <= 'd')) {
        return sequence(length, std::nullopt);  // the keypad, rxvt's Ctrl + arrows
    }
    return not_a_sequence();
}

Shape shape_after_escape(std::string_view rest) {
    if (rest.empty()) {
        return incomplete();
    }
    if (rest[0] == '[') {
        return control_sequence(rest);
    }
    if (rest[0] == 'O') {
        return single_shift(rest);
    }
    return not_a_sequence();
}

}  // namespace

std::optional<PhysicalKey> key_for_terminal_byte(unsigned char byte) {
    if (byte >= 0x80) {
        return std::nullopt;
    }
    if (byte == 0x7F) {
        return PhysicalKey{scan::kBackspace, false, false};
    }
    return key_for_character(byte);
}

void TerminalKeyDecoder::add(std::string_view bytes) {
    pending_.append(bytes);
}

std::optional<PhysicalKey> TerminalKeyDecoder::next_key() {
    if (!ready_.empty()) {
        const PhysicalKey key = ready_.front();
        ready_.pop_front();
        return key;
    }
    return decode(false);
}

void TerminalKeyDecoder::finish() {
    while (const auto key = decode(true)) {
        ready_.push_back(*key);
    }
}

std::optional<PhysicalKey> TerminalKeyDecoder::decode(bool nothing_follows) {
    while (!pending_.empty()) {
        const auto first = static_cast<unsigned char>(pending_.front());
        if (first != kEscByte) {
            pending_.erase(0, 1);
            if (const auto key = key_for_terminal_byte(first)) {
                return key;
            }
            continue;
        }
        const Shape shape = shape_after_escape(std::string_view(pending_).substr(1));
        if (shape.kind == Shape::kSequence) {
            pending_.erase(0, 1 + shape.length);
            if (shape.key) {
                return shape.key;
            }
            continue;
        }
        if (shape.kind == Shape::kIncomplete && !nothing_follows) {
            return std::nullopt;  // the rest of a sequence may still come
        }
        // Esc on its own, or Esc and then other keys.
        pending_.erase(0, 1);
        return PhysicalKey{scan::kEsc, false, false};
    }
    return std::nullopt;
}

bool escape_sequence_complete(std::string_view rest) {
    return shape_after_escape(rest).kind != Shape::kIncomplete;
}

std::optional<PhysicalKey> key_for_escape_sequence(std::string_view rest) {
    const Shape shape = shape_after_escape(rest);
    if (shape.kind != Shape::kSequence || shape.length != rest.size()) {
        return std::nullopt;
    }
    return shape.key;
}

std::vector<PhysicalKey> decode_terminal_keys(std::string_view bytes) {
    TerminalKeyDecoder decoder;
    decoder.add(bytes);
    decoder.finish();
    std::vector<PhysicalKey> keys;
    while (const auto key = decoder.next_key()) {
        keys.push_back(*key);
    }
    return keys;
}

std::string keys_typed_ahead(std::string_view edited_lines) {
    constexpr std::size_t kLongestDosLine = 127;
    std::string keys;
    while (!edited_lines.empty()) {
        const std::size_t end = edited_lines.find('\n');
        const std::string_view line = edited_lines.substr(0, end);
        if (!line.empty()) {
            keys.append(kLongestDosLine, '\x7f');
            keys.append(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        keys += '\r';
        edited_lines.remove_prefix(end + 1);
    }
    return keys;
}

}  // namespace merrivan::dos

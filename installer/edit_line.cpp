#include "merrivan/installer/edit_line.h"

#include "merrivan/installer/screen_text.h"

namespace merrivan::installer {

namespace {
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
}  // namespace

std::string& edit_line(dos::Machine& machine, int column, int row, std::string& text, int width) {
    std::uint8_t last_key = 0;
    if (width >= 80) {
        return text;
    }
    while (last_key != kEnter && last_key != kEsc) {
        std::uint8_t key = machine.read_key();
        if (key >= 'a' && key <= 'z') {
            key = static_cast<std::uint8_t>(key - 'a' + 'A');
        }
        if (key == 0) {
            // A cursor or function key: its scan code follows and is no character.
            machine.read_key();  // that scan code, read and left
        } else if (key == kBackspace) {
            if (!text.empty()) {
                machine.write_console("\b \b");
                text.pop_back();
            }
        } else if (key >= '!' && key <= '~') {
            if (static_cast<int>(text.size()) < width) {
                text.push_back(static_cast<char>(key));
            }
        }
        put_at(machine, column, row, text);
        last_key = key;
    }
    if (last_key == kEsc) {
        text = kCancelMarker;
    }
    return text;
}

}  // namespace merrivan::installer

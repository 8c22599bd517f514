/*
 * Writes text at a screen position; centring only works out the column, which stays at 1 or more
 * up to 79 characters.
 */
#include "merrivan/installer/screen_text.h"

namespace merrivan::installer {

void put_at(dos::Machine& machine, int column, int row, std::string_view text) {
    machine.move_cursor(column, row);
    machine.write_console(text);
}

void put_centered(dos::Machine& machine, int row, std::string_view text) {
    put_at(machine, 40 - static_cast<int>(text.size() / 2), row, text);
}

}  // namespace merrivan::installer

#pragma once
// The installer's two screen operations. Columns 1-80, rows 1-25, from the top left.

#include <string_view>

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

// Moves the cursor to column, row and writes the text there in the current colours; the
// cursor is left after the last character.
void put_at(dos::Machine& machine, int column, int row, std::string_view text);

// put_at at column 40 - (length / 2), integer division: a 28-character text starts at 26.
void put_centered(dos::Machine& machine, int row, std::string_view text);

}  // namespace merrivan::installer

#pragma once
// The installer's one-line editor: the user types at the end of the text and erases from the
// end. Printable characters "!" to "~" are added (upper-cased) while the text holds fewer than
// width characters; Backspace blanks and drops the last one; Enter accepts; Esc cancels. The
// space and every other code are ignored; a key that comes as two codes (0 and a scan code:
// cursor and function keys) is ignored as a whole. After every key the whole text is written
// at column, row in the current colours.

#include <string>

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

// What edit_line returns for Esc: one space, which no typed entry can be.
inline constexpr const char* kCancelMarker = " ";

// Edits text in place and returns it (possibly empty) on Enter, or the cancel marker on Esc.
// A width of 80 or more returns the text at once, unchanged, without reading a key.
std::string& edit_line(dos::Machine& machine, int column, int row, std::string& text, int width);

}  // namespace merrivan::installer

#pragma once
// Keeps a spreadsheet from running a CSV cell as a formula. A spreadsheet takes a cell that begins
// with =, +, -, @, Tab or CR as a formula (=cmd|' /C calc'!A0); its users mark such a cell as text
// with a leading apostrophe, so that is what the export writes: '=cmd|' /C calc'!A0. A cell of a
// telephone number or a plain number (+1 555 0100, -5, +44 (0)20 7946 0958) holds nothing a
// formula could call and goes out as it is, readable.
//
// The guard is undone on import, so the program's own export comes back with the same values: a
// cell of one or more apostrophes and then one of those characters loses one apostrophe. A value
// that itself begins with apostrophes before such a character gets one more on export.

#include <string>
#include <string_view>

namespace merrivan::cli {

// The cell text for `value`: `value` itself, or "'" + value when a spreadsheet would run it.
std::string guardedCell(std::string_view value);
// The value of a cell guardedCell wrote (and of any cell: unguarded text stays as it is).
std::string unguardedCell(std::string_view cell);
// True when the cell would be guarded.
bool needsGuard(std::string_view value);

}  // namespace merrivan::cli

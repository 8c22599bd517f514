/*
 * Puts an apostrophe before cells that a spreadsheet would take for a formula, and takes it off
 * again. Both directions ask needsGuard(), so a guarded cell reads back as the value it came from.
 */
#include "merrivan/cli/spreadsheet_guard.h"

namespace merrivan::cli {

namespace {

bool startsAFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// +1 555 0100, -5, +44 (0)20 7946-0958: digits and the signs numbers are written with only.
bool isNumberOrPhone(std::string_view value) {
    if (value.empty() || (value[0] != '+' && value[0] != '-')) {
        return false;
    }
    bool digit = false;
    for (char c : value.substr(1)) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != ' ' && c != '(' && c != ')' && c != '.' && c != '-' && c != '/') {
            return false;
        }
    }
    // Signs alone, such as "-", are no number.
    return digit;
}

}  // namespace

bool needsGuard(std::string_view value) {
    std::size_t first = value.find_first_not_of('\'');
    if (first == std::string_view::npos || !startsAFormula(value[first])) {
        return false;
    }
    // A value with its own apostrophe gets another: "'=A1" becomes "''=A1", or reading it back
    // would lose the first. -5 stays bare, -5+A1 does not.
    return first > 0 || !isNumberOrPhone(value);
}

std::string guardedCell(std::string_view value) {
    return needsGuard(value) ? "'" + std::string(value) : std::string(value);
}

std::string unguardedCell(std::string_view cell) {
    if (cell.size() >= 2 && cell[0] == '\'' && needsGuard(cell.substr(1))) {
        return std::string(cell.substr(1));
    }
    return std::string(cell);
}

}  // namespace merrivan::cli

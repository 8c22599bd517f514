/*
 * Keeps a text screen in memory as a grid of coloured cells with a cursor counted from 1. Text
 * goes through write to put, which fills a cell in the current colours, moves on, and scrolls when
 * it runs off the bottom. Changed cells collect in dirty_ until take_dirty hands them over.
 */
#include "merrivan/dos/screen.h"

#include <algorithm>

namespace merrivan::dos {

namespace {
int index_of(int column, int row) {
    return (row - 1) * Screen::kColumns + (column - 1);
}
}  // namespace

Screen::Screen() {
    // The first take_dirty thus reports the whole screen.
    dirty_.set();
}

void Screen::set_colours(std::uint8_t text, std::uint8_t background) {
    text_ = text & 0x0F;
    background_ = background & 0x0F;
}

void Screen::clear() {
    cells_.fill(Cell{' ', text_, background_});
    dirty_.set();
    cleared_ = true;
    column_ = 1;
    row_ = 1;
}

// Asks for a full redraw without changing cells or cursor.
void Screen::touch_all() {
    dirty_.set();
    cleared_ = true;
}

void Screen::move_cursor(int column, int row) {
    column_ = std::clamp(column, 1, kColumns);
    row_ = std::clamp(row, 1, kRows);
}

void Screen::write(std::string_view text) {
    for (char c : text) {
        put(c);
    }
}

void Screen::put(char c) {
    switch (c) {
        case '\r':
            column_ = 1;
            return;
        case '\n':
            line_feed();
            return;
        case '\b':
            if (column_ > 1) {
                --column_;
            }
            return;
        case '\a':
            return;
        default:
            break;
    }
    const int i = index_of(column_, row_);
    cells_[i] = Cell{c, text_, background_};
    dirty_.set(i);
    // Wraps as soon as the last column is filled, so a character in the bottom right corner
    // scrolls the screen at once.
    if (++column_ > kColumns) {
        column_ = 1;
        line_feed();
    }
}

void Screen::line_feed() {
    if (row_ < kRows) {
        ++row_;
        return;
    }
    // Scroll up one row; the new bottom row takes the current colours.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', text_, background_});
    // Scrolling moves every row, so the whole screen counts as changed.
    dirty_.set();
}

const Cell& Screen::cell(int column, int row) const {
    return cells_[index_of(std::clamp(column, 1, kColumns), std::clamp(row, 1, kRows))];
}

std::string Screen::row_text(int row) const {
    return text_at(1, row, kColumns);
}

std::string Screen::text_at(int column, int row, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= kColumns; ++c) {
        out += cell(c, row).ch;
    }
    return out;
}

// Also resets cleared_, so a caller that needs that flag must read it before this call.
std::bitset<Screen::kColumns * Screen::kRows> Screen::take_dirty() {
    auto d = dirty_;
    dirty_.reset();
    cleared_ = false;
    return d;
}

}  // namespace merrivan::dos

#pragma once
// The 80 x 25 colour text screen: cells of character, text colour and background, a cursor,
// and teletype output the way the console writes it. Positions are 1-based (column 1-80,
// row 1-25). Both machines keep one; the host machine also draws it on the terminal.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace merrivan::dos {

struct Cell {
    char ch = ' ';
    std::uint8_t text = 7;
    std::uint8_t background = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    Screen();

    void set_colours(std::uint8_t text, std::uint8_t background);
    std::uint8_t text_colour() const { return text_; }
    std::uint8_t background() const { return background_; }

    // Fills every cell with a space in the current colours; the cursor goes to 1, 1.
    void clear();
    // Column and row are clamped to the screen.
    void move_cursor(int column, int row);
    int cursor_column() const { return column_; }
    int cursor_row() const { return row_; }

    // Teletype: "\r" to column 1, "\n" one row down (scrolling at the bottom), "\b" one column
    // back (not past column 1), "\a" nothing; other characters are written in the current
    // colours and the cursor moves on, wrapping after column 80.
    void write(std::string_view text);

    const Cell& cell(int column, int row) const;
    // The characters of one row, 80 of them.
    std::string row_text(int row) const;
    // The characters from column to column + length - 1 of a row.
    std::string text_at(int column, int row, int length) const;

    // Every cell to be drawn again, as after a clear (the terminal showed something else).
    void touch_all();
    // Cells changed since the last take_dirty(), in row-major index order (row-1)*80+column-1.
    std::bitset<kColumns * kRows> take_dirty();
    bool has_dirty() const { return dirty_.any(); }
    bool cleared_since_last_take() const { return cleared_; }

  private:
    void put(char c);
    void line_feed();

    std::array<Cell, kColumns * kRows> cells_{};
    std::bitset<kColumns * kRows> dirty_;
    bool cleared_ = false;
    std::uint8_t text_ = 7;
    std::uint8_t background_ = 0;
    int column_ = 1;
    int row_ = 1;
};

}  // namespace merrivan::dos

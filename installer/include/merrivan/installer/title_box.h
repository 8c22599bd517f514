#pragma once
// A framed block of text with a shadow: the installer's title box.

#include <array>
#include <cstdint>
#include <string>

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

struct TitleBox {
    std::uint8_t column = 1;  // left column; centring replaces it
    std::uint8_t row = 2;     // top row
    std::uint8_t width = 42;  // columns
    std::uint8_t height = 3;  // rows, and the number of lines drawn
    std::uint8_t text_colour = 15;
    std::uint8_t background = 4;
    std::array<std::string, 10> lines;  // up to 50 characters each
};

// The title box: white on red, rows 2-4, "Merrivan Installation", "Version 1.0" and the
// maker's notice.
TitleBox title_box();

// The maker's notice on the title box's third line.
inline constexpr const char* kMakersNotice = "Copyright (C) Merrivan Software";

// Draws the box: its rows of blanks in its colours, each line (centred on the screen when
// centred is true, else at the box's column), a black shadow one row below and one column to
// the right; ends with the colours yellow on blue. Centring moves the box's column to
// 40 - width / 2 (19 for the title box); that is why the box is passed by reference.
void draw_box(dos::Machine& machine, TitleBox& box, bool centred);

}  // namespace merrivan::installer

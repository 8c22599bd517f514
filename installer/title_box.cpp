/*
 * Builds the installer's title box and paints it in layers: blank rows, the text over them, then
 * the shadow along the lower and right edges.
 */
#include "merrivan/installer/title_box.h"

#include "merrivan/installer/screen_text.h"

namespace merrivan::installer {

TitleBox title_box() {
    TitleBox box;
    box.lines[0] = "Merrivan Installation";
    box.lines[1] = "Version 1.0";
    box.lines[2] = kMakersNotice;
    return box;
}

void draw_box(dos::Machine& machine, TitleBox& box, bool centred) {
    machine.set_colours(box.text_colour, box.background);
    const std::string blank(box.width, ' ');
    // Kept from before centring, since the text column is counted from it: with 1, a 21-character
    // line starts at 1 + 30 - 1 = 30.
    const int origin = box.column;
    if (centred) {
        box.column = static_cast<std::uint8_t>(40 - box.width / 2);
    }
    for (int i = 0; i < box.height; ++i) {
        put_at(machine, box.column, box.row + i, blank);
    }
    // height must not exceed 10, the size of lines.
    for (int i = 0; i < box.height; ++i) {
        const std::string& line = box.lines[static_cast<std::size_t>(i)];
        const int column =
            centred ? origin + (40 - static_cast<int>(line.size()) / 2) - 1 : box.column;
        put_at(machine, column, box.row + i, line);
    }
    machine.set_colours(dos::colour::kBlack, dos::colour::kBlack);
    // For the title box at columns 19-60 and rows 2-4, the shadow covers columns 20-61 of row 5
    // and column 61 of rows 3-5.
    put_at(machine, box.column + 1, box.row + box.height, blank);
    for (int i = 0; i < box.height; ++i) {
        put_at(machine, box.column + box.width, box.row + i + 1, " ");
    }
    machine.set_colours(dos::colour::kYellow, dos::colour::kBlue);
}

}  // namespace merrivan::installer

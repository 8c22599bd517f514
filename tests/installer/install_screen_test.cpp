// The installer's screen, read cell by cell on the simulated machine.

#include <gtest/gtest.h>

#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/installer/title_box.h"
#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

using namespace dos::colour;

// A stretch of cells on one row in a single pair of colours. Rows and columns count from 1, and
// row comes first here, while Screen's own calls take the column first. The text may be all
// blanks, which checks how far a coloured area reaches.
struct TextRun {
    int row;
    int column;
    std::string text;
    std::uint8_t fg;
    std::uint8_t bg;
};

void expect_run(const dos::Screen& s, const TextRun& r) {
    SCOPED_TRACE("row " + std::to_string(r.row) + " column " + std::to_string(r.column) + " \"" +
                 r.text + "\"");
    EXPECT_EQ(s.text_at(r.column, r.row, static_cast<int>(r.text.size())), r.text);
    for (int i = 0; i < static_cast<int>(r.text.size()); ++i) {
        const dos::Cell& c = s.cell(r.column + i, r.row);
        EXPECT_EQ(c.text, r.fg) << "column " << r.column + i;
        EXPECT_EQ(c.background, r.bg) << "column " << r.column + i;
    }
}

// Both ends are included. Only the background is compared, as the text colour of a blank cell
// can't be seen.
void expect_background(const dos::Screen& s, int row, int from, int to, std::uint8_t bg) {
    for (int col = from; col <= to; ++col) {
        EXPECT_EQ(s.cell(col, row).background, bg) << "row " << row << " column " << col;
    }
}

TEST(InstallScreen, FirstPassIsLaidOutCellByCell) {
    InstallerRig rig;
    rig.run_until_waiting();
    const dos::Screen& s = rig.machine.screen();

    // Centred titles start at column 40 minus half their length, rounded down: "Merrivan
    // Installation" has 21 characters, so 40 - 10 = 30, with 11 red blanks before it from column
    // 19. Both directory rows are padded to 51 characters and so cover columns 15 to 65; the blue
    // checks below begin at 66 for that reason.
    const std::vector<TextRun> runs = {
        {2, 19, std::string(11, ' '), kWhite, kRed},
        {2, 30, "Merrivan Installation", kWhite, kRed},
        {3, 35, "Version 1.0", kWhite, kRed},
        {4, 40 - static_cast<int>(std::string(kMakersNotice).size() / 2), kMakersNotice, kWhite,
         kRed},
        {5, 20, std::string(42, ' '), kBlack, kBlack},
        {3, 61, " ", kBlack, kBlack},
        {4, 61, " ", kBlack, kBlack},
        {8, 6, "Merrivan is a desktop database program which helps you keep track of", kYellow,
         kBlue},
        {9, 8, "resumes and applications you have sent to prospective employers.", kYellow, kBlue},
        {12, 22, "Minimum System Requirements:", kYellow, kBlue},
        {13, 26, "Merrivan form runtime", kYellow, kBlue},
        {14, 26, "386DX-33 (486DX-33+ Recommended)", kYellow, kBlue},
        {15, 26, "8 megs of RAM (16+ megs Recommended)", kYellow, kBlue},
        {16, 26, "1 meg of HD space", kYellow, kBlue},
        {17, 26, "Microsoft or compatible mouse", kYellow, kBlue},
        {20, 15, "Directory to be installed to:" + std::string(22, ' '), kBlue, kLightGrey},
        {21, 15, "C:\\MV" + std::string(46, ' '), kBlue, kLightGrey},
        {25, 7, "ESC - Quit Installation", kWhite, kRed},
        {25, 38, "ENTER - Accept Directory and Install", kWhite, kRed},
    };
    for (const TextRun& r : runs) {
        expect_run(s, r);
    }
    // The box covers columns 19-60 of rows 2-4; the shadow row 5 from 20 and column 61 from
    // row 3; everything around them, and around the texts, is the blue screen.
    for (int row = 2; row <= 4; ++row) {
        expect_background(s, row, 19, 60, kRed);
        EXPECT_EQ(s.cell(18, row).background, kBlue);
    }
    // The shadow lies one column right of the box and one row below it, so the cell beside the top
    // row and the cell under the left edge stay blue.
    EXPECT_EQ(s.cell(61, 2).background, kBlue);
    EXPECT_EQ(s.cell(19, 5).background, kBlue);
    EXPECT_EQ(s.cell(62, 5).background, kBlue);
    expect_background(s, 20, 66, 80, kBlue);
    expect_background(s, 25, 1, 6, kBlue);
    expect_background(s, 25, 30, 37, kBlue);
    expect_background(s, 25, 74, 80, kBlue);
    for (int row : {1, 6, 7, 10, 11, 18, 19, 22, 23, 24}) {
        EXPECT_EQ(s.row_text(row), std::string(80, ' ')) << "row " << row;
        expect_background(s, row, 1, 80, kBlue);
    }
    // The cursor waits just after the directory text.
    EXPECT_EQ(s.cursor_column(), 20);
    // The entry starts at column 15 and C:\MV takes five cells, which puts the cursor on column 20
    // of this row.
    EXPECT_EQ(s.cursor_row(), 21);
}

TEST(InstallScreen, RefusedPassKeepsTheRefusalAndRedrawsTheSameScreenWithTheDefault) {
    // A second machine, stopped on its untouched first pass, serves as the picture to compare
    // with.
    InstallerRig first;
    first.run_until_waiting();

    InstallerRig rig;
    rig.machine.set_free_space('C', dos::FreeSpace{1000, 1, 1000, 2000});  // 1,000,000 bytes
    // Typed after the default, this makes a longer entry, C:\MVLONGER\NAME. The redraw has to wipe
    // the extra characters as well as bring back C:\MV, or row 21 would differ.
    rig.machine.type("LONGER\\NAME");
    rig.machine.press(dos::scan::kEnter);
    rig.run_until_waiting();
    const dos::Screen& s = rig.machine.screen();

    expect_run(s, {23, 26, "Not enough hard drive space.", kYellow, kBlue});
    expect_run(s, {24, 20, "You need at least 1 meg free to install.", kYellow, kBlue});
    for (int row = 1; row <= 25; ++row) {
        if (row == 23 || row == 24) {
            continue;
        }
        for (int col = 1; col <= 80; ++col) {
            // Whole cells are compared, colours as well as characters. Rows 23 and 24 are left out
            // because they hold the refusal, which the first pass doesn't have.
            ASSERT_EQ(s.cell(col, row), first.machine.screen().cell(col, row))
                << "row " << row << " column " << col;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(rig.c.path() / "MV"));
}

TEST(DrawBox, ABoxThatIsNotCentredWritesItsLinesAtItsColumn) {
    dos::SimulatedMachine m;
    m.set_colours(kYellow, kBlue);
    m.clear_screen();
    TitleBox box;
    box.column = 5;
    box.row = 2;
    // At column 5, 10 wide and 2 high from row 2, the box covers columns 5 to 14 of rows 2 and 3.
    // Its shadow is then row 4 from column 6 to 15, and column 15 from row 3 down.
    box.width = 10;
    box.height = 2;
    box.text_colour = kYellow;
    box.background = kRed;
    box.lines[0] = "AB";
    box.lines[1] = "CD";
    draw_box(m, box, false);
    // With centring off, the box keeps the column it was given.
    EXPECT_EQ(box.column, 5);
    const dos::Screen& s = m.screen();
    expect_run(s, {2, 5, "AB" + std::string(8, ' '), kYellow, kRed});
    expect_run(s, {3, 5, "CD" + std::string(8, ' '), kYellow, kRed});
    expect_run(s, {4, 6, std::string(10, ' '), kBlack, kBlack});
    expect_run(s, {3, 15, " ", kBlack, kBlack});
    EXPECT_EQ(s.cell(15, 2).background, kBlue);
    EXPECT_EQ(s.cell(5, 4).background, kBlue);
    // Drawing uses the box's colours and black for the shadow, then must put back the colours set
    // before the call, so that later text isn't written in them.
    EXPECT_EQ(m.screen().text_colour(), kYellow);
    EXPECT_EQ(m.screen().background(), kBlue);
}

}  // namespace
}  // namespace merrivan::installer::testing

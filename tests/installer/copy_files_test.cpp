// copy_files on its own: what row 22 shows, the cursor, and what lands in the target.

#include <gtest/gtest.h>

#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

using namespace dos::colour;

TEST(CopyFiles, ShowsEachNameOnRow22AndLeavesNoTrailingCharacters) {
    InstallerRig rig;
    ASSERT_EQ(rig.machine.make_directory("C:\\MV"), dos::error::kNone);
    rig.machine.set_colours(kYellow, kBlue);
    rig.machine.clear_screen();
    copy_files(rig.machine, "A:\\", "C:\\MV");
    const dos::Screen& s = rig.machine.screen();
    // READ.ME (7 characters) came after MVPHNLST.RDL (12): the 13 blanks leave nothing behind.
    EXPECT_EQ(s.text_at(15, 22, 25), "Installing: READ.ME      ");
    for (int col = 15; col < 40; ++col) {
        EXPECT_EQ(s.cell(col, 22).text, kYellow);
        EXPECT_EQ(s.cell(col, 22).background, kBlue);
    }
    EXPECT_TRUE(rig.machine.cursor_visible());
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        EXPECT_EQ(read_file(rig.c.path() / "MV" / install_files[i]),
                  product_content(install_files[i]));
    }
}

TEST(CopyFiles, CopiesFilesLargerThanTheBufferByteForByte) {
    InstallerRig rig;
    std::string big;
    for (std::size_t i = 0; i < 3 * kCopyBufferSize + 17; ++i) {
        big += static_cast<char>(i * 7 % 251);
    }
    write_file(rig.a.path() / "MERRIVAN.HLP", big);
    write_file(rig.a.path() / "MVMAIN.RDL", std::string(kCopyBufferSize, '\r'));
    write_file(rig.a.path() / "READ.ME", "");
    ASSERT_EQ(rig.machine.make_directory("C:\\MV"), dos::error::kNone);
    copy_files(rig.machine, "A:\\", "C:\\MV\\");
    EXPECT_EQ(read_file(rig.c.path() / "MV" / "MERRIVAN.HLP"), big);
    EXPECT_EQ(read_file(rig.c.path() / "MV" / "MVMAIN.RDL"), std::string(kCopyBufferSize, '\r'));
    EXPECT_TRUE(fs::exists(rig.c.path() / "MV" / "READ.ME"));
    EXPECT_EQ(fs::file_size(rig.c.path() / "MV" / "READ.ME"), 0u);
}

TEST(CopyFiles, TheCursorIsHiddenWhileAFileIsCopied) {
    InstallerRig rig;
    ASSERT_EQ(rig.machine.make_directory("C:\\MV"), dos::error::kNone);
    // A write fault on the first file ends the program in the middle of it.
    rig.machine.fail_writes_after('C', 0);
    bool hidden_at_the_end = false;
    rig.machine.register_end_routine([&] { hidden_at_the_end = !rig.machine.cursor_visible(); });
    EXPECT_THROW(copy_files(rig.machine, "A:\\", "C:\\MV"), dos::ProgramEnded);
    EXPECT_TRUE(hidden_at_the_end);
    EXPECT_FALSE(fs::exists(rig.c.path() / "MV" / "MERRIVAN.FDL"));
}

}  // namespace
}  // namespace merrivan::installer::testing

// copy_files on its own: what row 22 shows, the cursor, and what lands in the target.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "host_rig.h"
#include "merrivan/dos/host_machine.h"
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

// On the real terminal, row 22 and the hidden cursor are there while a file is being copied,
// not only once the program next waits for a key. The help file is a pipe here, so its copy
// waits until the test has seen the terminal.
TEST(CopyFiles, TheTerminalShowsTheFileBeingCopiedWhileTheCopyWaits) {
    TempDir c;
    const fs::path source = c.path() / "SRC";
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        write_file(source / install_files[i], product_content(install_files[i]));
    }
    const fs::path pipe = source / "MERRIVAN.HLP";
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(c.path() / "MV");

    dos::testing::Pty pty(80, 25);
    dos::HostMachine machine(dos::testing::options_on(pty, c.path()));
    machine.set_colours(kYellow, kBlue);
    machine.clear_screen();

    std::string seen;
    std::thread diskette([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);  // once the copy has opened it
        // Gives up after a while without it, so that a failing test ends.
        seen = pty.read_until("MERRIVAN.HLP", 5000);
        const std::string content = product_content("MERRIVAN.HLP");
        [[maybe_unused]] const ssize_t n = ::write(fd, content.data(), content.size());
        ::close(fd);
    });
    copy_files(machine, "C:\\SRC", "C:\\MV");
    diskette.join();

    EXPECT_NE(seen.find("\x1b[22;15H\x1b[93;44mInstalling:"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\x1b[22;27HMERRIVAN.HLP"), std::string::npos) << seen;
    EXPECT_EQ(seen.rfind("\x1b[?25"), seen.rfind("\x1b[?25l")) << "cursor shown: " << seen;
    EXPECT_EQ(read_file(c.path() / "MV" / "MERRIVAN.HLP"), product_content("MERRIVAN.HLP"));
}

}  // namespace
}  // namespace merrivan::installer::testing

// The DOS and BIOS layer: 8.3 paths and host names, per-drive directories, files, free space
// as DOS reports it, and the keyboard path through the vector table.

#include <gtest/gtest.h>

#include "merrivan/dos/dos_names.h"
#include "merrivan/dos/error_text.h"
#include "merrivan/dos/free_space.h"
#include "merrivan/dos/simulated_machine.h"
#include "sim_rig.h"

namespace merrivan::dos {
namespace {

using installer::testing::read_file;
using installer::testing::TempDir;
using installer::testing::write_file;
namespace fs = std::filesystem;

// Lower case is raised and each part is cut to 8.3, so VERYLONGNAME.TEXT becomes VERYLONG.TEX.
// Parsing does not resolve "..", which stays a part of its own. "D:" has a drive but is not
// absolute: it means that drive's current directory.
TEST(DosPath, ParsesAndNormalisesAsDosDoes) {
    struct Case {
        const char* text;
        DosError error;
        std::optional<char> drive;
        bool absolute;
        std::vector<std::string> parts;
    } cases[] = {
        {"C:\\MV", 0, 'C', true, {"MV"}},
        {"c:\\mv\\jobs", 0, 'C', true, {"MV", "JOBS"}},
        {"MV", 0, std::nullopt, false, {"MV"}},
        {"\\MV\\", 0, std::nullopt, true, {"MV"}},
        {"D:", 0, 'D', false, {}},
        {"A:/X/Y.TXT", 0, 'A', true, {"X", "Y.TXT"}},
        {"C:\\VERYLONGNAME.TEXT", 0, 'C', true, {"VERYLONG.TEX"}},
        {"C:\\A\\..\\B", 0, 'C', true, {"A", "..", "B"}},
        {"", error::kPathNotFound, {}, false, {}},
        {"C:\\A.B.C", error::kPathNotFound, {}, false, {}},
        {"C:\\A*B", error::kPathNotFound, {}, false, {}},
        {"C:\\MY DIR", error::kPathNotFound, {}, false, {}},
        {"C:\\.HIDDEN", error::kPathNotFound, {}, false, {}},
        {"1:\\MV", error::kInvalidDrive, {}, false, {}},
    };
    for (const Case& c : cases) {
        const auto p = parse_dos_path(c.text);
        ASSERT_EQ(p.error(), c.error) << c.text;
        // A failed parse has no value to look at, so the other columns of the error rows are only
        // fillers.
        if (c.error == 0) {
            EXPECT_EQ(p.value().drive, c.drive) << c.text;
            EXPECT_EQ(p.value().absolute, c.absolute) << c.text;
            EXPECT_EQ(p.value().parts, c.parts) << c.text;
        }
    }
}

// Each result stands at the index of its host name. A name that already fits 8.3 keeps it, as MV
// does; "mv" then collides with it and gets MV~1. Of several dots the last one starts the
// extension, so archive.tar.gz gives ARCHIV~1.GZ.
TEST(DosNames, HostNamesGetTheirDosNamesOrUniqueAliases) {
    const std::vector<std::string> host = {"MV",
                                           "Program Files",
                                           "mv",
                                           "readme.txt",
                                           "Program Data",
                                           "archive.tar.gz",
                                           "merrivan-install"};
    const std::vector<std::string> dos = {"MV",       "PROGRA~1",    "MV~1",    "README.TXT",
                                          "PROGRA~2", "ARCHIV~1.GZ", "MERRIV~1"};
    EXPECT_EQ(dos_names_for(host), dos);

    // Many like names (the same first six characters): each the smallest free number, past a
    // name that is itself taken, and with a shorter base once the number has two digits.
    std::vector<std::string> many = {"REPORT~2.XYZ"};
    // The number lands in the extension, making it four characters long (xyz1), so even the short
    // name "report" needs an alias. REPORT~2 is taken from the start, so i = 1 gets ~1, i = 2 gets
    // ~3 and i = 8 gets ~9. At i = 9 the number is 10, and the base drops to REPOR to stay within
    // eight characters.
    for (int i = 1; i <= 11; ++i) {
        many.push_back((i % 2 ? "report.xyz" : "reporter.xyz") + std::to_string(i));
    }
    const std::vector<std::string> aliases = dos_names_for(many);
    const std::vector<std::string> expected = {"REPORT~2.XYZ", "REPORT~1.XYZ", "REPORT~3.XYZ",
                                               "REPORT~4.XYZ", "REPORT~5.XYZ", "REPORT~6.XYZ",
                                               "REPORT~7.XYZ", "REPORT~8.XYZ", "REPORT~9.XYZ",
                                               "REPOR~10.XYZ", "REPOR~11.XYZ", "REPOR~12.XYZ"};
    EXPECT_EQ(aliases, expected);
}

// Free space is rounded down to whole clusters: 1,000,000 bytes become 999,936, which is 1953 x
// 512. Disks with more free space than the cap report exactly the cap, however large they are.
TEST(FreeSpaceReport, IsWholeClustersAndCappedNearTwoGigabytes) {
    struct Case {
        std::uint64_t free, total, expect_bytes;
    } cases[] = {
        {1'000'000, 10'000'000, 999'936},
        {0, 10'000'000, 0},
        {3'000'000'000ull, 8'000'000'000ull, kLargestReportedFreeBytes},
        {500'000'000'000ull, 1'000'000'000'000ull, kLargestReportedFreeBytes},
    };
    for (const Case& c : cases) {
        const FreeSpace fs = report_free_space(c.free, c.total);
        // The first factor is widened to 64 bits so that the product is not worked out in a
        // narrower type.
        EXPECT_EQ(
            std::uint64_t{fs.available_clusters} * fs.bytes_per_sector * fs.sectors_per_cluster,
            c.expect_bytes)
            << c.free;
        EXPECT_LE(fs.available_clusters, fs.total_clusters);
    }
}

// Two empty host directories stand in for C: and D:, and each test starts in the root of C:. A and
// B do not exist here, so drive numbers in the tests begin at C:.
class DosFiles : public ::testing::Test {
  protected:
    DosFiles() {
        m.add_drive('C', c.path());
        m.add_drive('D', d.path());
        m.start_in('C', "");
    }
    // The directories are declared before the machine, so they are destroyed after it and outlive
    // any file it still holds open.
    TempDir c, d;
    SimulatedMachine m;
};

TEST_F(DosFiles, NamesMatchHostFilesWithoutRegardToCaseAndLongNamesByAlias) {
    write_file(c.path() / "Jobs" / "letters" / "cover.txt", "dear sir");
    write_file(c.path() / "Program Files" / "x.txt", "x");
    // The host directories are "Jobs" and "letters"; the upper-case DOS path has to find them by
    // comparing without case.
    const auto h = m.open_file("C:\\JOBS\\LETTERS\\COVER.TXT");
    ASSERT_TRUE(h.ok());
    std::array<std::byte, 32> buf{};
    // The buffer holds 32 bytes but the file only 8, so a read at the end of a file is short and
    // still succeeds.
    EXPECT_EQ(m.read_file(h.value(), buf).value(), 8u);
    EXPECT_EQ(m.close_file(h.value()), 0);
    // No drive is named, so the path starts at the root of the current drive, C:.
    EXPECT_EQ(m.change_directory("\\PROGRA~1"), 0);
    // Drive 0 asks for the current drive. The answer is the alias, never the long host name, so a
    // DOS program can use it in a path again.
    EXPECT_EQ(m.current_directory(0).value(), "PROGRA~1");
    EXPECT_TRUE(m.open_file("X.TXT").ok());
}

TEST_F(DosFiles, EachDriveKeepsItsOwnCurrentDirectory) {
    fs::create_directories(d.path() / "WORK");
    // Changing directory on another drive moves only that drive's own position; select_drive is
    // what switches drives.
    EXPECT_EQ(m.change_directory("D:\\WORK"), 0);
    EXPECT_EQ(m.current_drive(), 2);  // still C:
    EXPECT_EQ(m.current_directory(4).value(), "WORK");
    EXPECT_EQ(m.current_directory(0).value(), "");
    // Here 3 is D:, counted from A: = 0, whereas current_directory above takes 4 for the same
    // drive, because its 0 means the current one.
    m.select_drive(3);
    EXPECT_EQ(m.current_directory(0).value(), "WORK");
    EXPECT_EQ(m.make_directory("SUB"), 0);  // relative to D:\WORK
    EXPECT_TRUE(fs::is_directory(d.path() / "WORK" / "SUB"));
    m.select_drive(20);  // no such drive: ignored
    EXPECT_EQ(m.current_drive(), 3);
    // Number 9 is I:, which was never added. Asking about it is an error, unlike selecting a
    // missing drive, which is silently ignored.
    EXPECT_EQ(m.current_directory(9).error(), error::kInvalidDrive);
}

TEST_F(DosFiles, ErrorsAreTheOnesDosGives) {
    write_file(c.path() / "FILE.TXT", "x");
    fs::create_directories(c.path() / "DIR");
    EXPECT_EQ(m.change_directory("C:\\NONE"), error::kPathNotFound);
    // A file where a directory is wanted gives the same error as a path that does not exist.
    EXPECT_EQ(m.change_directory("C:\\FILE.TXT"), error::kPathNotFound);
    EXPECT_EQ(m.change_directory(""), error::kPathNotFound);
    EXPECT_EQ(m.make_directory("C:\\DIR"), error::kAccessDenied);
    // The root always exists, so making it fails just as making DIR again does.
    EXPECT_EQ(m.make_directory("C:\\"), error::kAccessDenied);
    EXPECT_EQ(m.make_directory("C:\\NONE\\SUB"), error::kPathNotFound);
    EXPECT_EQ(m.make_directory("Q:\\X"), error::kInvalidDrive);
    // The two missing files differ in their directory: if it exists the error is file not found,
    // and if it does not, path not found.
    EXPECT_EQ(m.open_file("C:\\MISSING.TXT").error(), error::kFileNotFound);
    EXPECT_EQ(m.open_file("C:\\NONE\\MISSING.TXT").error(), error::kPathNotFound);
    EXPECT_EQ(m.open_file("C:\\DIR").error(), error::kAccessDenied);
    EXPECT_EQ(m.free_space(17).error(), error::kInvalidDrive);
    EXPECT_EQ(m.read_file(42, {}).error(), error::kInvalidHandle);

    // Every open above failed and so holds no handle, which leaves the count exact: fifteen opens
    // succeed and the sixteenth is refused. A DOS program has 20 handles by default, five of them
    // taken by the standard devices.
    std::vector<Handle> handles;
    for (int i = 0; i < 15; ++i) {
        const auto h = m.open_file("C:\\FILE.TXT");
        ASSERT_TRUE(h.ok()) << i;
        handles.push_back(h.value());
    }
    EXPECT_EQ(m.open_file("C:\\FILE.TXT").error(), error::kTooManyOpenFiles);
    for (Handle h : handles) {
        EXPECT_EQ(m.close_file(h), 0);
    }
    // Closed handles go back into use; without that, this open would fail like the sixteenth.
    EXPECT_TRUE(m.open_file("C:\\FILE.TXT").ok());

    EXPECT_EQ(error_text(error::kFileNotFound), "No such file or directory");
    EXPECT_EQ(error_text(error::kPathNotFound), "Path not found");
    EXPECT_EQ(error_text(error::kTooManyOpenFiles), "Too many open files");
    EXPECT_EQ(error_text(error::kAccessDenied), "Permission denied");
}

TEST_F(DosFiles, CreateCutsAnExistingFileAndAFullDiskWritesShort) {
    write_file(c.path() / "data.txt", "a long old content");
    // Ten bytes are free for the sixteen written below. The 18 bytes cut from the old content do
    // not add to that figure.
    m.set_free_bytes('C', 10);
    const auto h = m.create_file("C:\\DATA.TXT");
    ASSERT_TRUE(h.ok());
    const std::string text = "0123456789ABCDEF";
    const auto put = m.write_file(h.value(), std::as_bytes(std::span(text)));
    ASSERT_TRUE(put.ok());
    // A full disk is not an error here: the call succeeds and reports 10 of 16 bytes. Callers must
    // compare the count with what they asked for.
    EXPECT_EQ(put.value(), 10u);
    EXPECT_EQ(m.close_file(h.value()), 0);
    // The new content holds none of the old, and the host file keeps its lower-case name even
    // though it was created again as DATA.TXT.
    EXPECT_EQ(read_file(c.path() / "data.txt"), "0123456789");
    EXPECT_EQ(m.delete_file("C:\\DATA.TXT"), 0);
    EXPECT_FALSE(fs::exists(c.path() / "data.txt"));
}

// Paths are compared by what they reach on the host, so other letters, relative paths and hard
// links all count as the same file, and equal content does not. A path that reaches nothing is not
// the same as anything, even itself.
TEST_F(DosFiles, SameFileIsTheSameDeviceAndInodeWhateverTheName) {
    write_file(c.path() / "dist" / "read.me", "r");
    write_file(c.path() / "dist" / "other.txt", "r");  // the same content, another file
    // A hard link needs both names on one host file system, so the two temporary directories must
    // share one.
    fs::create_hard_link(c.path() / "dist" / "read.me", d.path() / "LINKED.ME");
    m.add_drive('E', c.path() / "dist");
    m.start_in('C', "DIST");
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\DIST\\READ.ME", "READ.ME", true},
        {"C:\\DIST\\READ.ME", "E:\\READ.ME", true},  // another letter on the same directory
        {"C:\\DIST\\READ.ME", "D:\\LINKED.ME", true},
        {"C:\\DIST", "E:\\", true},
        {".", "C:\\DIST\\", true},
        {"C:\\DIST\\READ.ME", "C:\\DIST\\OTHER.TXT", false},
        {"C:\\DIST", "C:\\", false},
        {"C:\\DIST\\READ.ME", "C:\\DIST\\MISSING", false},
        {"C:\\DIST\\MISSING", "C:\\DIST\\MISSING", false},
        {"Q:\\READ.ME", "Q:\\READ.ME", false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(m.same_file(k.a, k.b), k.same) << k.a << " and " << k.b;
    }
}

// Seven keys give nine reads. Left and F1 have no character, so each comes as a 0 followed by its
// scan code, and a caller must take both.
TEST(Keyboard, KeysRunThroughVectorNineIntoTheBiosBuffer) {
    SimulatedMachine m;
    m.type("aA\r");
    m.press(PhysicalKey{scan::kLeft, false, false});
    m.press(PhysicalKey{scan::kF1, false, false});
    m.press_ctrl(scan::kC);
    m.press_ctrl(scan::kLeftBracket);
    const std::vector<std::uint8_t> expected = {'a', 'A',       0x0D, 0,   scan::kLeft,
                                                0,   scan::kF1, 0x03, 0x1B};
    for (std::uint8_t e : expected) {
        EXPECT_EQ(m.read_key(), e);
    }
    // With no keys left the simulated machine throws instead of waiting, so a test that reads too
    // often fails at once rather than hanging.
    EXPECT_THROW(m.read_key(), std::runtime_error);
}

TEST(Keyboard, AHookSeesTheStatusByteAndPort60BeforeTheBios) {
    SimulatedMachine m;
    // The old vector is saved before it is replaced, because the hook needs it to pass the key on.
    const FarPtr bios = m.get_vector(0x09);
    std::vector<std::pair<std::uint8_t, std::uint8_t>> seen;
    m.set_vector(0x09, m.install_routine([&](Registers& r) {
        // The hook reads the shift flags at 0040:0017 and the scan code at port 60h before the
        // BIOS routine handles the key.
        seen.emplace_back(m.peek(0x40, 0x17), m.in_port(0x60));
        // The BIOS routine is what puts the key in the buffer; without this call the reads below
        // would find nothing.
        m.call_interrupt_routine(bios, r);
    }));
    m.press_ctrl(scan::kC);
    m.type("Z");
    EXPECT_EQ(m.read_key(), 0x03);
    EXPECT_EQ(m.read_key(), 'Z');
    ASSERT_EQ(seen.size(), 2u);
    // Flag 04h is Ctrl. In the next entry 02h is the left Shift held for the capital, and 2Ch is
    // the scan code of Z. Shift shows only as a flag: it makes no entry of its own.
    EXPECT_EQ(seen[0], std::make_pair(std::uint8_t{0x04}, scan::kC));
    EXPECT_EQ(seen[1], std::make_pair(std::uint8_t{0x02}, std::uint8_t{0x2C}));
}

TEST(Keyboard, CtrlBreakTakesVector1BAndLeavesAZeroKey) {
    SimulatedMachine m;
    int breaks = 0;
    m.set_vector(0x1B, m.install_routine([&](Registers&) { ++breaks; }));
    m.press_ctrl_break();
    // Ctrl-Break leaves a key whose character and scan code are both zero, which takes two reads.
    // The handler still runs only once.
    EXPECT_EQ(m.read_key(), 0);
    EXPECT_EQ(m.read_key(), 0);
    EXPECT_EQ(breaks, 1);

    SimulatedMachine plain;  // DOS's own handler: the program ends
    int ended = 0;
    plain.register_end_routine([&] { ++ended; });
    // Pressing only queues the key. The program ends in the read that follows, after the end
    // routine has run.
    plain.press_ctrl_break();
    EXPECT_THROW(plain.read_key(), ProgramEnded);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace merrivan::dos

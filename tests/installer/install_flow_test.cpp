// Whole runs of the installer on the simulated machine: every way it ends, with its message,
// its screen and its exit status, and what it leaves on the drives.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "merrivan/dos/keyboard_layout.h"
#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

using namespace dos::colour;
namespace scan = dos::scan;

// Standard output carries this advice while the line naming the failed file goes to standard
// error, so a copy failure is checked as two separate strings. It starts with its own line break
// because the error line stands above it on the screen.
const std::string kAdvice = "\r\nPlease refer to the READ.ME file for manual installation.\r\n\r\n";

// The screen after a failure: light grey on black everywhere, the messages from the top.
void expect_failure_screen(const dos::Screen& s, const std::string& first_line) {
    // Only as many cells as first_line has characters are read, so a caller may pass just the
    // start of a long message. The successful run uses this helper too, since it ends on the same
    // kind of cleared screen.
    EXPECT_EQ(s.text_at(1, 1, static_cast<int>(first_line.size())), first_line);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(s.row_text(row).find("Installing:"), std::string::npos) << row;
        for (int col = 1; col <= 80; ++col) {
            // ASSERT leaves this helper at the first wrong cell instead of reporting up to 2,000
            // of them; the calling test still goes on.
            ASSERT_EQ(s.cell(col, row).text, kLightGrey) << row << "," << col;
            ASSERT_EQ(s.cell(col, row).background, kBlack) << row << "," << col;
        }
    }
}

void expect_all_copied(const fs::path& dir) {
    // The list has no count: it ends at the entry whose first character is a space. Files in dir
    // that are not on the list go unnoticed, and the comparison holds only for a test that left
    // the sources with their product_content text.
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        EXPECT_EQ(read_file(dir / install_files[i]), product_content(install_files[i]))
            << install_files[i];
    }
}

TEST(InstallFlow, EnterInstallsIntoCMvAndReportsSuccess) {
    InstallerRig rig;
    // Enter alone accepts the default entry, C:\MV. Keys are queued before run(), because the
    // program reads them while it runs.
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);
    expect_all_copied(rig.c.path() / "MV");
    EXPECT_EQ(rig.machine.stdout_text(), "Merrivan installed successfully!\r\n\r\n");
    EXPECT_EQ(rig.machine.stderr_text(), "");
    expect_failure_screen(rig.machine.screen(), "Merrivan installed successfully!");
    EXPECT_TRUE(rig.machine.cursor_visible());
    EXPECT_EQ(rig.machine.cursor_start_line(), 0x0C);
    EXPECT_EQ(rig.machine.cursor_end_line(), 0x0D);
}

// One way to fail. out and err are compared whole, line endings included, so a case that expects
// nothing on a stream leaves that string empty. setup may be null when the rig needs no change.
struct FailureCase {
    const char* name;
    std::function<void(InstallerRig&)> setup;
    std::string typed;  // then Enter
    bool esc = false;   // Esc instead of typing
    std::string out;
    std::string err;
};

// Names the case in test listings (the default would print the struct's bytes, pointers included).
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(InstallFailure, EndsWithItsMessageOnAClearedScreenAndStatusOne) {
    const FailureCase& c = GetParam();
    InstallerRig rig;
    if (c.setup) {
        c.setup(rig);
    }
    if (c.esc) {
        rig.machine.press(scan::kEsc);
    } else {
        // The entry line starts out holding C:\MV, five characters, and typing appends to it. Five
        // backspaces empty it, so typed becomes the whole entry; without them "Q:\MV" would be
        // read as "C:\MVQ:\MV".
        for (int i = 0; i < 5; ++i) {
            rig.machine.press(scan::kBackspace);
        }
        rig.machine.type(c.typed);
        rig.machine.press(scan::kEnter);
    }
    EXPECT_EQ(rig.run(), 1);
    EXPECT_EQ(rig.machine.stdout_text(), c.out);
    EXPECT_EQ(rig.machine.stderr_text(), c.err);
    // The top line of the screen is the error when there is one, otherwise the first line of
    // standard output. The two streams end their lines differently, so the cut is at '\r' for out
    // and at '\n' for err: kAborted gives "Installation aborted.".
    expect_failure_screen(rig.machine.screen(), c.err.empty() ? c.out.substr(0, c.out.find('\r'))
                                                              : c.err.substr(0, c.err.find('\n')));
    // Drives that are not ready or are write-protected must come back to the program as plain
    // errors, with no critical-error prompt shown to the user.
    EXPECT_EQ(rig.machine.critical_prompts(), 0);
    EXPECT_TRUE(rig.machine.cursor_visible());
}

const std::string kAborted =
    "Installation aborted.\r\n\r\nMerrivan has not been installed.\r\n\r\n";
const std::string kNoDirectory =
    "Unable to create directory.\r\n\r\nPlease check READ.ME file for instructions on manual "
    "installation.\r\n\r\n";
const std::string kNoMemory =
    "Insufficient conventional memory for installation.\r\n\r\nMerrivan has not been "
    "installed.\r\n\r\n";

// The cases follow the order of a run: the entry, the directory, the buffer, then the copying. Up
// to the buffer a failure is told on standard output alone; from the first source file on,
// standard error names the file and kAdvice follows. A source that can't be opened gives "Error
// opening file" with the source path, while a later failure gives "Error copying file" with the
// target path, even when it was the read that failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallFailure,
    ::testing::Values(
        FailureCase{"Esc", nullptr, "", true, kAborted, ""},
        FailureCase{"MissingParent", nullptr, "C:\\A\\B", false, kNoDirectory, ""},
        FailureCase{"EmptyEntry", nullptr, "", false, kNoDirectory, ""},
        FailureCase{"InvalidName", nullptr, "C:\\A*B", false, kNoDirectory, ""},
        FailureCase{"NoSuchDrive", nullptr, "Q:\\MV", false, kNoDirectory, ""},
        FailureCase{"WriteProtectedDrive",
                    [](InstallerRig& r) { r.machine.set_write_protected('C', true); }, "C:\\MV",
                    false, kNoDirectory, ""},
        FailureCase{"DriveNotReady", [](InstallerRig& r) { r.machine.set_drive_ready('C', false); },
                    "C:\\MV", false, kNoDirectory, ""},
        FailureCase{"NoMemoryForTheBuffer",
                    [](InstallerRig& r) { r.machine.set_memory_limit(65'529); }, "C:\\MV", false,
                    kNoMemory, ""},
        FailureCase{"FirstSourceMissing",
                    [](InstallerRig& r) { fs::remove(r.a.path() / "MERRIVAN.FDL"); }, "C:\\MV",
                    false, kAdvice,
                    "Error opening file A:\\MERRIVAN.FDL: No such file or directory\n"},
        FailureCase{"SourceDriveNotReady",
                    [](InstallerRig& r) { r.machine.set_drive_ready('A', false); }, "C:\\MV", false,
                    kAdvice, "Error opening file A:\\MERRIVAN.FDL: Drive not ready\n"},
        FailureCase{"ReadOnlyTargetFile",
                    [](InstallerRig& r) {
                        // The old file has to exist before it can be made read-only; write_file
                        // also creates MV, so this run finds its target directory already there.
                        write_file(r.c.path() / "MV" / "READ.ME", "old");
                        fs::permissions(r.c.path() / "MV" / "READ.ME",
                                        fs::perms::owner_read | fs::perms::group_read);
                    },
                    "C:\\MV", false, kAdvice,
                    "Error copying file C:\\MV\\READ.ME: Permission denied\n"},
        FailureCase{"DiskFillsDuringTheCopy",
                    [](InstallerRig& r) {
                        // The free space set below is 101 x 1 x 9901 = 1,000,001 bytes, just
                        // enough to pass the check made before copying. A file of 1,200,000 bytes
                        // then can't fit, so the disk fills while this file is being written.
                        write_file(r.a.path() / "MERRIVAN.HLP", std::string(1'200'000, 'h'));
                        r.machine.set_free_space('C', dos::FreeSpace{101, 1, 9901, 9901});
                    },
                    "C:\\MV", false, kAdvice,
                    "Error copying file C:\\MV\\MERRIVAN.HLP: Disk full\n"},
        FailureCase{"WriteFaultAfterNBytes",
                    [](InstallerRig& r) {
                        // The other product files are a few dozen bytes each, so the 150,000 bytes
                        // allowed on C: run out inside this 200,000-byte file and the message must
                        // name it.
                        write_file(r.a.path() / "MVMAIN.RDL", std::string(200'000, 'r'));
                        r.machine.fail_writes_after('C', 150'000);
                    },
                    "C:\\MV", false, kAdvice,
                    "Error copying file C:\\MV\\MVMAIN.RDL: Write fault\n"},
        FailureCase{"ReadFaultInTheMiddleOfAFile",
                    [](InstallerRig& r) {
                        // The fault is tied to this one source file and comes after 70,000 of its
                        // 100,000 bytes, so part of the file has been read when the copy fails.
                        write_file(r.a.path() / "MVMAIN.FDL", std::string(100'000, 'f'));
                        r.machine.fail_reads_after(r.a.path() / "MVMAIN.FDL", 70'000);
                    },
                    "C:\\MV", false, kAdvice,
                    "Error copying file C:\\MV\\MVMAIN.FDL: Read fault\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file of a directory with its content.
std::map<std::string, std::string> contents_of(const fs::path& dir) {
    // Keys are paths relative to dir, and the map sorts them, so two snapshots compare equal
    // whatever order the host lists the files in. Directories get an entry as well, so even a new
    // empty one makes a difference.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        out[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? read_file(entry.path()) : "<directory>";
    }
    return out;
}

TEST(InstallFlow, InstallingIntoTheDistributionDirectoryStopsBeforeAnythingIsWritten) {
    struct Case {
        const char* typed;
        const char* start_drive;  // the distribution: A:\ or C:\DIST
        const char* first_target;
    } cases[] = {
        {".", "A", "A:\\MERRIVAN.FDL"},
        {"A:\\", "A", "A:\\MERRIVAN.FDL"},
        {"D:\\", "A", "D:\\MERRIVAN.FDL"},  // D: stands on the same host directory as A:
        {"C:\\DIST", "C", "C:\\DIST\\MERRIVAN.FDL"},
        {"\\dist\\", "C", "\\DIST\\MERRIVAN.FDL"},  // from the root: named as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InstallerRig rig;
        // One host directory under two drive letters: comparing path names can't show that
        // D:\MERRIVAN.FDL is the source A:\MERRIVAN.FDL.
        rig.machine.add_drive('D', rig.a.path());
        fs::path dist = rig.a.path();
        // The directory the program is started from is its source, so for the C: cases the product
        // files are also put in C:\DIST and the run starts there.
        if (std::string(c.start_drive) == "C") {
            dist = rig.c.path() / "DIST";
            for (int i = 0; install_files[i][0] != ' '; ++i) {
                write_file(dist / install_files[i], product_content(install_files[i]));
            }
            rig.machine.start_in('C', "DIST");
        }
        // Taken after all the setup and before the run, so any difference found at the end was
        // made by the installer.
        const auto before = contents_of(dist);
        for (int i = 0; i < 5; ++i) {
            rig.machine.press(scan::kBackspace);
        }
        rig.machine.type(c.typed);
        rig.machine.press(scan::kEnter);

        EXPECT_EQ(rig.run(), 1);
        // The message names the first file on the list, so the run stopped before a single file
        // was copied.
        EXPECT_EQ(rig.machine.stderr_text(), std::string("Error copying file ") + c.first_target +
                                                 ": the target is the file being copied\n");
        EXPECT_EQ(rig.machine.stdout_text(), kAdvice);
        // The target path differs from case to case, so only the common start is looked for on the
        // screen; the full text was checked on standard error.
        expect_failure_screen(rig.machine.screen(), "Error copying file ");
        EXPECT_TRUE(rig.machine.cursor_visible());
        EXPECT_EQ(contents_of(dist), before);
    }
}

TEST(InstallFlow, ATargetFileThatIsALinkToItsSourceIsNotCut) {
    InstallerRig rig;
    fs::create_directories(rig.c.path() / "MV");
    // Here the directories differ and only one file is shared: both names lead to the same data.
    // Opening the target for writing would empty the source before it was read.
    fs::create_hard_link(rig.a.path() / "READ.ME", rig.c.path() / "MV" / "READ.ME");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 1);
    EXPECT_EQ(rig.machine.stderr_text(),
              "Error copying file C:\\MV\\READ.ME: the target is the file being copied\n");
    EXPECT_EQ(read_file(rig.a.path() / "READ.ME"), product_content("READ.ME"));
    // The check is made file by file, so files copied before READ.ME stay in place when it is
    // refused.
    EXPECT_EQ(read_file(rig.c.path() / "MV" / "MVPHNLST.RDL"), product_content("MVPHNLST.RDL"));
}

TEST(InstallFlow, NothingIsCreatedOrCopiedAfterEsc) {
    InstallerRig rig;
    rig.machine.type("x");
    rig.machine.press(scan::kEsc);
    EXPECT_EQ(rig.run(), 1);
    // C: must be wholly empty: not even the directory for the entry may be made before Enter.
    EXPECT_TRUE(fs::is_empty(rig.c.path()));
}

TEST(InstallFlow, AFailedCopyKeepsEarlierFilesAndLeavesNoPartialFile) {
    for (const bool short_write : {true, false}) {
        SCOPED_TRACE(short_write ? "disk full" : "write fault");
        InstallerRig rig;
        write_file(rig.a.path() / "MERRIVAN.HLP", std::string(300'000, 'h'));
        if (short_write) {
            rig.machine.set_free_space('C', dos::FreeSpace{101, 1, 9901, 9901});  // 1,000,001
            // Replaces the 300,000-byte file for the disk-full case. At 1,000,000 bytes it would
            // fit in the 1,000,001 free if it came first, but SEEKBOX.FDL has already taken 22
            // bytes, leaving at most 999,979.
            write_file(rig.a.path() / "MERRIVAN.HLP", std::string(1'000'000, 'h'));
        } else {
            rig.machine.fail_writes_after('C', 100'000);
        }
        rig.machine.press(scan::kEnter);
        EXPECT_EQ(rig.run(), 1);
        const fs::path mv = rig.c.path() / "MV";
        EXPECT_EQ(read_file(mv / "SEEKBOX.FDL"), product_content("SEEKBOX.FDL"));
        // Part of this file had been written when the copy failed, so it has to be deleted.
        // SEEKBOX.FDL comes before it on the list and stays; MVADRLST.RDL comes after it and is
        // never started.
        EXPECT_FALSE(fs::exists(mv / "MERRIVAN.HLP"));
        EXPECT_FALSE(fs::exists(mv / "MVADRLST.RDL"));
    }
}

// Free bytes are the product of the first three numbers, and more than 1,000,000 are needed. The
// last two cases guard the arithmetic: 64 x 65535 x 512 is 2,147,450,880, and the 4 GB product
// needs more than 32 bits.
TEST(InstallFlow, FreeSpaceThresholdIsExact) {
    struct Case {
        dos::FreeSpace space;
        bool accepted;
    } cases[] = {
        {{1000, 1, 1000, 1000}, false},  // 1,000,000
        {{101, 1, 9901, 1}, true},       // 1,000,001
        {{0, 0, 0, 0}, false},
        {{128, 1024, 32768, 1024}, true},  // 4 GB: 2^32, which wraps to 0 in 32 bits
        {{64, 65535, 512, 65535}, true},   // the most DOS reports
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.space.available_clusters) + " clusters of " +
                     std::to_string(c.space.sectors_per_cluster) + " x " +
                     std::to_string(c.space.bytes_per_sector));
        InstallerRig rig;
        rig.machine.set_free_space('C', c.space);
        rig.machine.press(scan::kEnter);
        // A refusal returns to the entry line, where this Esc ends the run with status 1 and no
        // keys left. An accepted run never reads it, so one key remains.
        rig.machine.press(scan::kEsc);  // for the second pass, when there is one
        const int status = rig.run();
        EXPECT_EQ(status, c.accepted ? 0 : 1);
        EXPECT_EQ(fs::exists(rig.c.path() / "MV" / "READ.ME"), c.accepted);
        EXPECT_EQ(rig.machine.keys_left(), c.accepted ? 1u : 0u);
    }
}

TEST(InstallFlow, RefusalThenAnotherDriveInstalls) {
    InstallerRig rig;
    TempDir d;
    rig.machine.add_drive('D', d.path());
    rig.machine.set_free_space('C', dos::FreeSpace{1, 1, 512, 1});
    rig.machine.press(scan::kEnter);  // C:\MV refused
    // After the refusal the entry line holds the default C:\MV again, so it has to be emptied a
    // second time.
    for (int i = 0; i < 5; ++i) {
        rig.machine.press(scan::kBackspace);
    }
    rig.machine.type("d:\\jobs");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);
    // The entry was typed in lower case, but a new directory gets an upper-case name on the host.
    expect_all_copied(d.path() / "JOBS");
}

TEST(InstallFlow, ExistingDirectoryIsUsedAndItsFilesReplacedOrLeftAlone) {
    InstallerRig rig;
    // The old text is longer than the new one, so a copy that overwrote without cutting the file
    // would leave a tail and fail the comparison.
    write_file(rig.c.path() / "mv" / "read.me", "an older and longer READ.ME text");
    write_file(rig.c.path() / "mv" / "MERRIVAN.DB", "the user's records");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(read_file(rig.c.path() / "mv" / "read.me"), product_content("READ.ME"));
    EXPECT_EQ(read_file(rig.c.path() / "mv" / "MERRIVAN.DB"), "the user's records");
    EXPECT_FALSE(fs::exists(rig.c.path() / "MV"));  // the host's own "mv" is C:\MV
}

TEST(InstallFlow, SourceAndTargetPathsJoinWithAndWithoutATrailingBackslash) {
    // Started in C:\TEMP (no trailing backslash), installed into "C:\MV\" (one).
    InstallerRig rig;
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        write_file(rig.c.path() / "TEMP" / install_files[i], product_content(install_files[i]));
    }
    rig.machine.start_in('C', "TEMP");
    // Appended to the default, this makes the entry "C:\MV\".
    rig.machine.type("\\");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);
    expect_all_copied(rig.c.path() / "MV");

    EXPECT_EQ(join_path("A:\\", "READ.ME"), "A:\\READ.ME");
    EXPECT_EQ(join_path("C:\\MV", "READ.ME"), "C:\\MV\\READ.ME");
    EXPECT_EQ(join_path("C:\\MV\\", "READ.ME"), "C:\\MV\\READ.ME");
}

TEST(InstallFlow, EndsOnTheStartDriveAndDirectoryWhateverHappened) {
    for (const bool succeed : {true, false}) {
        InstallerRig rig;
        rig.machine.start_in('A', "");
        if (succeed) {
            rig.machine.press(scan::kEnter);
        } else {
            // The memory failure comes after the target directory has been made and entered, which
            // is why C: stands in \MV in both rounds.
            rig.machine.set_memory_limit(1000);
            rig.machine.press(scan::kEnter);
        }
        EXPECT_EQ(rig.run(), succeed ? 0 : 1);
        EXPECT_EQ(rig.machine.current_drive(), 0);  // A:
        // Two numberings are in use: current_drive() counts from 0 for A:, while
        // current_directory() takes 1 for A:, 3 for C: and 0 for the current drive.
        EXPECT_EQ(rig.machine.current_directory(1).value(), "");
        EXPECT_EQ(rig.machine.current_directory(3).value(), "MV");  // C: stays in \MV
    }
    // Started in C:\TEMP and installed on C: too: back in TEMP.
    InstallerRig rig;
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        write_file(rig.c.path() / "TEMP" / install_files[i], product_content(install_files[i]));
    }
    rig.machine.start_in('C', "TEMP");
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.machine.current_drive(), 2);
    EXPECT_EQ(rig.machine.current_directory(0).value(), "TEMP");
}

TEST(InstallFlow, RelativeEntriesInstallIntoTheDirectoryTheyName) {
    // "MV" and "\MV" are made on the current drive (A:); the free space asked is C:'s.
    for (const std::string entry : {"MV", "\\MV"}) {
        SCOPED_TRACE(entry);
        InstallerRig rig;
        // 512 bytes would fail the check, so the run succeeds only because A: isn't the drive
        // asked.
        rig.machine.set_free_space('A', dos::FreeSpace{1, 1, 512, 1});  // would be refused
        for (int i = 0; i < 5; ++i) {
            rig.machine.press(scan::kBackspace);
        }
        rig.machine.type(entry);
        rig.machine.press(scan::kEnter);
        EXPECT_EQ(rig.run(), 0) << rig.machine.stderr_text();
        expect_all_copied(rig.a.path() / "MV");
        // The installer enters the target directory, so a relative name resolved again from there
        // would lead to MV\MV.
        EXPECT_FALSE(fs::exists(rig.a.path() / "MV" / "MV"));
        EXPECT_FALSE(fs::exists(rig.c.path() / "MV"));
    }
}

TEST(InstallFlow, AStartDirectoryDeeperThanEightyCharactersStillWorks) {
    InstallerRig rig;
    std::string dos_dir;
    fs::path host = rig.c.path();
    for (int i = 0; i < 12; ++i) {
        // Ten names of 10 characters, two of 11 and 11 backslashes make 133 characters, while each
        // name still fits eight-dot-three.
        const std::string part = "LEVEL" + std::to_string(i) + ".DIR";
        dos_dir += (dos_dir.empty() ? "" : "\\") + part;
        host /= part;
    }
    ASSERT_GT(dos_dir.size(), 80u);
    for (int i = 0; install_files[i][0] != ' '; ++i) {
        write_file(host / install_files[i], product_content(install_files[i]));
    }
    rig.machine.start_in('C', dos_dir);
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0) << rig.machine.stderr_text();
    expect_all_copied(rig.c.path() / "MV");
    EXPECT_EQ(rig.machine.current_directory(0).value(), dos_dir);
}

TEST(InstallFlow, ALongNameIsCutToEightDotThreeAsDosDoes) {
    InstallerRig rig;
    // Only the last directory of an entry is created, so the parent has to exist already.
    fs::create_directories(rig.c.path() / "MV");
    // The entry would be 66 characters long; at 50 it is "C:\MV\" and 44 X's.
    rig.machine.type("\\" + std::string(60, 'x'));
    rig.machine.press(scan::kEnter);
    EXPECT_EQ(rig.run(), 0);  // "C:\MV\XXX..." stops at 50 characters; DOS keeps 8 of the name
    expect_all_copied(rig.c.path() / "MV" / "XXXXXXXX");
}

}  // namespace
}  // namespace merrivan::installer::testing

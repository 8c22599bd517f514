// free_bytes and ensure_directory on their own.

#include <gtest/gtest.h>

#include "merrivan/installer/checks.h"
#include "sim_rig.h"

namespace merrivan::installer::testing {
namespace {

// Each drive gets a different cluster count, so the byte figure alone tells which drive was asked:
// 1 x 10 x 512 = 5120 is A:, 10240 is C:, and 2 x 30 x 512 = 30720 is D:. A path with no letter
// gives C:'s figure even though the rig's current drive is A:.
TEST(FreeBytes, AsksTheDriveThePathNamesElseC) {
    InstallerRig rig;
    TempDir d;
    rig.machine.add_drive('D', d.path());
    rig.machine.set_free_space('A', dos::FreeSpace{1, 10, 512, 10});
    rig.machine.set_free_space('C', dos::FreeSpace{1, 20, 512, 20});
    rig.machine.set_free_space('D', dos::FreeSpace{2, 30, 512, 30});
    struct Case {
        const char* path;
        std::uint32_t bytes;
    } cases[] = {
        {"C:\\MV", 10240}, {"D:\\MV", 30720},       {"A:\\", 5120},
        {"MV", 10240},     {"\\MV", 10240},         {"", 10240},
        {"D:", 30720},     {"Q:\\MV", 0xFFFFFFFFu},  // no such drive: no counts, and no refusal
                                                     // here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_bytes(rig.machine, c.path), c.bytes) << c.path;
    }
}

// The count is sectors x clusters x bytes, and a result that does not fit 32 bits is held at
// FFFFFFFFh. The first case is 128 x 1024 x 32768 = 2^32, one more than fits, while 128 x 65535 x
// 512 = 4,294,901,760 still fits and must come back unrounded.
TEST(FreeBytes, LargeDrivesAreNeverWrappedIntoSmallOnes) {
    InstallerRig rig;
    struct Case {
        dos::FreeSpace space;
        std::uint32_t bytes;
    } cases[] = {
        {{128, 1024, 32768, 1024}, 0xFFFFFFFFu},  // exactly 2^32
        {{128, 1025, 32768, 1025}, 0xFFFFFFFFu},  // just over: 32 KB after wrapping
        {{65535, 65535, 65535, 65535}, 0xFFFFFFFFu},
        {{128, 65535, 512, 65535}, 4'294'901'760u},  // fits: exact
        {{1000, 1, 1000, 1}, 1'000'000u},
    };
    for (const Case& c : cases) {
        rig.machine.set_free_space('C', c.space);
        EXPECT_EQ(free_bytes(rig.machine, "C:\\MV"), c.bytes);
    }
}

TEST(EnsureDirectory, EntersOrCreatesTheLastLevelOnly) {
    InstallerRig rig;
    write_file(rig.c.path() / "OLD" / "KEEP.TXT", "kept");
    EXPECT_TRUE(ensure_directory(rig.machine, "C:\\OLD"));
    EXPECT_EQ(read_file(rig.c.path() / "OLD" / "KEEP.TXT"), "kept");
    // Success also means the directory has been entered. Directories are asked for with 1 for A:,
    // so 3 is C:, while current_drive counts from 0 for A:.
    EXPECT_EQ(rig.machine.current_directory(3).value(), "OLD");
    EXPECT_EQ(rig.machine.current_drive(), 0);  // still A:

    EXPECT_TRUE(ensure_directory(rig.machine, "C:\\OLD\\NEW"));
    EXPECT_TRUE(fs::is_directory(rig.c.path() / "OLD" / "NEW"));
    EXPECT_EQ(rig.machine.current_directory(3).value(), "OLD\\NEW");

    // A is missing, so B has no parent to go in; the call fails and must not leave a half-made A
    // behind.
    EXPECT_FALSE(ensure_directory(rig.machine, "C:\\A\\B"));
    EXPECT_FALSE(fs::exists(rig.c.path() / "A"));
    EXPECT_FALSE(ensure_directory(rig.machine, ""));
    EXPECT_FALSE(ensure_directory(rig.machine, "Q:\\MV"));
    // Protection comes last because the steps above have to create a directory on C:.
    rig.machine.set_write_protected('C', true);
    EXPECT_FALSE(ensure_directory(rig.machine, "C:\\OTHER"));
    EXPECT_TRUE(ensure_directory(rig.machine, "C:\\OLD"));  // entering needs no writing
}

TEST(InstallFiles, TheListIsTheThirteenProductFilesInOrderAndMatchesTheBuild) {
    std::vector<std::string> names;
    int slot = 0;
    // The end marker alone stops this loop, so the list must hold it before its last slot is
    // passed.
    for (; std::string(install_files[slot]) != kEndOfFileList; ++slot) {
        names.push_back(install_files[slot]);
        EXPECT_LE(names.back().size(), 14u);
    }
    EXPECT_EQ(slot, 13);
    for (int rest = slot + 1; rest < kInstallFileSlots; ++rest) {
        EXPECT_EQ(install_files[rest][0], '\0');
    }
    std::string joined;
    for (const auto& n : names) {
        // The build passes its list as one comma-separated string, so this comparison checks the
        // order as well as the names.
        joined += (joined.empty() ? "" : ",") + n;
    }
    EXPECT_EQ(joined, MERRIVAN_INSTALL_FILES_FROM_BUILD);
    EXPECT_EQ(names.front(), "MERRIVAN.FDL");
    EXPECT_EQ(names.back(), "READ.ME");
}

}  // namespace
}  // namespace merrivan::installer::testing

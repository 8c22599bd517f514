// Runs the merrivan program itself and checks how it refuses to start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "merrivan/testing/temp_dir.h"

namespace {

using merrivan::testing::TempDir;

struct ProgramRun {
    // Stays -1 unless the program ended by exiting, so it matches none of the codes the tests
    // expect.
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs the program through the shell and waits for it to end. Only the program path is quoted
// here: args and env go in as written, so callers put their own quotes around paths, and env takes
// NAME=value pairs.
ProgramRun runMerrivan(const std::string& args, const std::string& program = MERRIVAN_PROGRAM,
                       const std::string& env = "") {
    // The offscreen platform lets the forms open without a display. As env comes after it, a test
    // could override it there.
    std::string cmd = "QT_QPA_PLATFORM=offscreen " + env + " '" + program + "' " + args + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 1024> buf{};
    // Reads to the end of the output before pclose(), so a program that prints a lot is neither
    // blocked on a full pipe nor cut off. Longer lines arrive in pieces of up to 1023 characters
    // and are joined again.
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        run.output += buf.data();
    }
    int status = pipe != nullptr ? pclose(pipe) : -1;
    // A failed popen() leaves status at -1, which does not count as a normal exit, so the result
    // is -1 here too.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The exit codes are told apart: 1 for a data folder that cannot be used, 2 for a wrong command
// line, 0 for help.
TEST(MerrivanProgram, RefusesBadArgumentsWithAClearMessage) {
    ProgramRun missing = runMerrivan("/nonexistent/merrivan-data");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(
        missing.output.find("merrivan: The folder /nonexistent/merrivan-data does not exist."),
        std::string::npos)
        << missing.output;

    // A file where the data folder should be (a slip of the tab key in a shell).
    TempDir dir;
    const std::filesystem::path file = dir.path() / "MERRIVAN.DB";
    // Opening for writing and closing again leaves an empty file, which is enough: the refusal
    // checked is about the path being a file.
    std::fclose(std::fopen(file.c_str(), "w"));
    ProgramRun notAFolder = runMerrivan("'" + file.string() + "'");
    EXPECT_EQ(notAFolder.exitCode, 1);
    EXPECT_NE(notAFolder.output.find("merrivan: " + file.string() + " is a file, not a folder."),
              std::string::npos)
        << notAFolder.output;

    // Left unquoted on purpose, so the shell passes two arguments.
    ProgramRun twoArgs = runMerrivan("a b");
    EXPECT_EQ(twoArgs.exitCode, 2);
    EXPECT_NE(twoArgs.output.find("Usage: merrivan [DIRECTORY]"), std::string::npos);

    ProgramRun unknown = runMerrivan("--frobnicate");
    EXPECT_EQ(unknown.exitCode, 2);
    // The hint has to follow the error on the very next line.
    EXPECT_NE(
        unknown.output.find("merrivan: unknown option --frobnicate\nTry 'merrivan --help'.\n"),
        std::string::npos)
        << unknown.output;

    ProgramRun help = runMerrivan("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: merrivan [DIRECTORY]"), std::string::npos);
}

TEST(MerrivanProgram, WithoutItsProductFilesSaysWhereItLooked) {
    // A copy of the program with no distribution beside it, on an empty data folder.
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "data");
    // copy_file carries the permissions over, so the copy can be run.
    std::filesystem::copy_file(MERRIVAN_PROGRAM, dir.path() / "bin" / "merrivan");
    // The message is compared with this exact spelling of the path, so links in the temporary
    // folder's path are resolved first.
    std::filesystem::path data = std::filesystem::canonical(dir.path() / "data");
    ProgramRun run =
        runMerrivan("'" + data.string() + "'", (dir.path() / "bin" / "merrivan").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("merrivan: Merrivan cannot start: the product files were not found. "
                              "The startup form MERRIVAN.FDL was not found (looked in " +
                              data.string() + ")."),
              std::string::npos)
        << run.output;
}

TEST(MerrivanProgram, ABrokenStartupFormInTheDataFolderIsReportedNotRun) {
    // The working directory's product files come first, so its broken MERRIVAN.FDL is the one read.
    TempDir dir;
    std::FILE* f = std::fopen((dir.path() / "MERRIVAN.FDL").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The misspelt word is on the third line, which is where the ":3:" in the expected message
    // comes from.
    std::fputs("fdl 1\nform MERRIVAN\n  colur 1 2 3\n", f);
    std::fclose(f);
    ProgramRun run = runMerrivan("'" + dir.path().string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("merrivan: Merrivan cannot start: MERRIVAN.FDL:3:"),
              std::string::npos)
        << run.output;
}

TEST(MerrivanProgram, AMainFormThatCannotOpenEndsTheProgramWithStatusOne) {
    // A damaged MERRIVAN.DB: OK on the startup form, the box says why, and the program fails.
    TempDir dir;
    dir.write("MERRIVAN.DB", "this is no table, only the remains of one");
    // Stands in for the user: it waits for the startup form and presses Return, which is its OK.
    dir.write("ok.script", "wait MERRIVAN\nkey Return\n");
    ProgramRun run =
        runMerrivan("'" + dir.path().string() + "'", MERRIVAN_PROGRAM,
                    "MERRIVAN_INPUT_SCRIPT='" + (dir.path() / "ok.script").string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The same cause is expected twice: once as the box's title and text, once as the reason the
    // program ends.
    EXPECT_NE(run.output.find("merrivan: [Table Error] MERRIVAN.DB is not a table.\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("merrivan: Merrivan cannot start: MERRIVAN.DB is not a table.\n"),
              std::string::npos)
        << run.output;
}

TEST(MerrivanProgram, OpensTheStartupFormOnAFreshDataFolder) {
    TempDir dir;
    std::filesystem::path shot = dir.path() / "startup.png";
    // The program quits by itself after the first paint; without that the run would wait for a
    // user and never return.
    ProgramRun run = runMerrivan(
        "'" + dir.path().string() + "'", MERRIVAN_PROGRAM,
        "MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 MERRIVAN_SCREENSHOT='" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Must stop the test on failure, since file_size() throws when the file is missing.
    ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;
    // A floor that catches an empty or cut-off image; what the picture shows is not checked.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // The startup form touches no table: the screenshot is all there is.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        files.push_back(entry.path().filename().string());
    }
    // Comparing the whole list names any file left behind. With a single entry the unsorted order
    // of the directory does not matter.
    EXPECT_EQ(files, std::vector<std::string>{"startup.png"});
}

TEST(MerrivanProgram, AnInstalledCopyFindsItsProductFilesFromAnyDataFolder) {
    // Two separate folders, so that the product files cannot be found by way of the data folder.
    TempDir prefix;
    TempDir data;
    // The installer's output is thrown away, so a failure shows the command itself, ready to be
    // run by hand.
    std::string install = std::string("'") + MERRIVAN_CMAKE + "' --install '" + MERRIVAN_BUILD_DIR +
                          "' --prefix '" + prefix.path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    std::filesystem::path program = prefix.path() / "bin" / "merrivan";
    ASSERT_TRUE(std::filesystem::exists(program));
    EXPECT_TRUE(std::filesystem::exists(prefix.path() / "share" / "merrivan" / "MVMAIN.FDL"));
    EXPECT_FALSE(
        std::filesystem::exists(prefix.path() / "share" / "merrivan" / "merrivan-install"));

    std::filesystem::path shot = data.path() / "startup.png";
    ProgramRun run = runMerrivan(
        "'" + data.path().string() + "'", program.string(),
        "MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 MERRIVAN_SCREENSHOT='" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(shot)) << run.output;
}

TEST(MerrivanRender, ADataFolderThatCannotBeMadeIsReportedNotACrash) {
    TempDir dir;
    // The parent of this path is a regular file, so no folder can be made below it, whatever the
    // user's permissions.
    const std::string data = (dir.path() / "not-a-folder" / "data").string();
    dir.write("not-a-folder", "a file where the folder would go");
    ProgramRun run = runMerrivan("--live '" + dir.path().string() + "' '" + data + "' MERRIVAN",
                                 MERRIVAN_RENDER_PROGRAM);
    // An exact 1 is what tells a reported error from a crash, which would give another code.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("merrivan-render: The folder " + data + " could not be made."),
              std::string::npos)
        << run.output;
}

}  // namespace

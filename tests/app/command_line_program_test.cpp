// The merrivan program's command line and start-up around the data directory: no display, the
// subcommands without one, the day's backup at start-up, and restore refused while it runs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "merrivan/testing/temp_dir.h"

namespace {

using merrivan::testing::TempDir;

// Each test starts the built program as a separate process and judges it from outside, by its exit
// code, its text and the files left in a temporary data directory. run() starts the commands that
// end by themselves, and the two environment strings choose between no display at all and an
// offscreen desktop that quits after painting. The restore test needs a desktop that stays open,
// so it forks one itself and watches the lock on the directory to learn when it is up.
struct ProgramRun {
    // -1 stands for a command that popen could not start or that did not end by exiting; no real
    // exit code has that value.
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs the program under `env` (an env(1) argument list) with standard error joined in.
ProgramRun run(const std::string& env, const std::string& args) {
    // `args` reaches the shell as it is, so callers put their own single quotes around paths.
    std::string cmd = "env " + env + " '" MERRIVAN_PROGRAM "' " + args + " 2>&1";
    ProgramRun result;
    FILE* pipe = popen(cmd.c_str(), "r");
    // fgets takes at most 1023 characters at a time; a longer line comes in pieces, which the loop
    // joins again.
    std::array<char, 1024> buf{};
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        result.output += buf.data();
    }
    // pclose waits for the command to end, so it comes after the output is read to its end. The -1
    // for a failed popen does not pass WIFEXITED and stays -1 in the result.
    int status = pipe != nullptr ? pclose(pipe) : -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// env removes these names before it applies assignments, so a test can append DISPLAY=:97 and have
// it count, whatever the caller's own session has set.
const std::string kNoDisplayEnv = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
// A desktop started through run() has to quit by itself, or pclose would wait for it without end.
const std::string kHeadlessEnv = "QT_QPA_PLATFORM=offscreen MERRIVAN_QUIT_AFTER_FIRST_PAINT=1";

// A data directory with a contact table in it, put there by `merrivan import`.
void seedContacts(const TempDir& dir) {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the import reads it.
    std::ofstream(dir.path() / "seed.csv")
        << "Company Name,Phone Number,Type of Job,Fax Number\nAcme,1,Clerk,\n";
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(run(kNoDisplayEnv, "import --data '" + dir.path().string() + "' '" +
                                     (dir.path() / "seed.csv").string() + "'")
                  .exitCode,
              0);
}

// A folder that is missing or cannot be read gives an empty list instead of an exception. The
// order of the names is whatever the file system returns.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// Waits (at most 10 s) until another process holds the directory's lock.
bool waitUntilLocked(const std::filesystem::path& dir) {
    bool held = false;
    for (int i = 0; i < 200 && !held; ++i) {
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) {
            close(fd);
        }
        if (!held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return held;
}

TEST(CommandLineProgram, WithoutADisplayTheDesktopSaysSoInOneLine) {
    TempDir dir;
    ProgramRun unset = run(kNoDisplayEnv, "'" + dir.path().string() + "'");
    EXPECT_EQ(unset.exitCode, 1);
    // The whole output is compared, so one extra line from Qt would fail the test too.
    EXPECT_EQ(unset.output,
              "merrivan: there is no display to open the desktop on (DISPLAY is not set); the "
              "commands need none: see merrivan --help\n");

    // An X server for display :97 would listen on this socket; if one exists, the display may be
    // reachable and the case is skipped.
    if (!std::filesystem::exists("/tmp/.X11-unix/X97")) {
        ProgramRun unreachable =
            run(kNoDisplayEnv + " DISPLAY=:97", "'" + dir.path().string() + "'");
        EXPECT_EQ(unreachable.exitCode, 1);
        EXPECT_EQ(unreachable.output,
                  "merrivan: there is no display to open the desktop on (DISPLAY :97 cannot be "
                  "reached); the commands need none: see merrivan --help\n");
    }

    // A platform plugin that cannot be loaded is no unreachable display: Qt's messages name the
    // plugin, and the line says the desktop cannot start.
    ProgramRun noPlugin =
        run(kNoDisplayEnv + " DISPLAY=:97 QT_QPA_PLATFORM=nosuch", "'" + dir.path().string() + "'");
    EXPECT_EQ(noPlugin.exitCode, 1);
    // Qt's own wording surrounds the expected text here, so the test searches for parts instead of
    // comparing everything.
    EXPECT_NE(noPlugin.output.find("Qt platform plugin \"nosuch\""), std::string::npos)
        << noPlugin.output;
    EXPECT_NE(noPlugin.output.find("merrivan: the desktop cannot start: Qt could not load its "
                                   "platform plugin (see above); the commands need none: see "
                                   "merrivan --help\n"),
              std::string::npos)
        << noPlugin.output;
    EXPECT_EQ(noPlugin.output.find("cannot be reached"), std::string::npos) << noPlugin.output;

    // The subcommands need none.
    ProgramRun help = run(kNoDisplayEnv, "--help");
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(help.output.rfind("Usage: merrivan [DIRECTORY]\n", 0), 0u);
    std::ofstream(dir.path() / "in.csv")
        << "Company Name,Phone Number,Type of Job,Fax Number\nAcme,1,Clerk,\n";
    ProgramRun imported = run(kNoDisplayEnv, "import --data '" + dir.path().string() + "' '" +
                                                 (dir.path() / "in.csv").string() + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    ProgramRun exported = run(kNoDisplayEnv, "export --data '" + dir.path().string() + "'");
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_NE(exported.output.find("\"Acme\",\"1\",\"Clerk\""), std::string::npos);
    // A rejected argument exits with 2, apart from the 1 of a desktop that cannot start.
    EXPECT_EQ(run(kNoDisplayEnv, "export --format=xml").exitCode, 2);
}

// The backup runs beside the first form; the program waits for it before it ends.
TEST(CommandLineProgram, TheDesktopBacksUpOnceADayBesideTheFirstForm) {
    TempDir dir;
    const std::string data = "'" + dir.path().string() + "'";
    // No table yet: nothing to back up.
    ASSERT_EQ(run(kHeadlessEnv, data).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "backups"));
    seedContacts(dir);
    ASSERT_EQ(run(kHeadlessEnv, data).exitCode, 0);
    std::vector<std::string> backups = filesIn(dir.path() / "backups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].size(), std::string("MERRIVAN-2026-12-22.DB").size());
    EXPECT_EQ(backups[0].rfind("MERRIVAN-", 0), 0u);
    ASSERT_EQ(run(kHeadlessEnv, data).exitCode, 0);
    EXPECT_EQ(filesIn(dir.path() / "backups").size(), 1u);  // one a day

    // A backup that cannot be made is told, and the program goes on.
    std::filesystem::remove_all(dir.path() / "backups");
    std::ofstream(dir.path() / "backups") << "not a folder";
    ProgramRun failed = run(kHeadlessEnv, data);
    EXPECT_EQ(failed.exitCode, 0);
    EXPECT_NE(failed.output.find("merrivan: No backup was made: the folder " +
                                 (dir.path() / "backups").string() + " could not be made."),
              std::string::npos)
        << failed.output;
}

TEST(CommandLineProgram, RestoreIsRefusedWhileTheDesktopRuns) {
    TempDir dir;
    const std::string data = "'" + dir.path().string() + "'";
    seedContacts(dir);
    ASSERT_EQ(
        run(kNoDisplayEnv, "backup --data " + data + " '" + (dir.path() / "copy.DB").string() + "'")
            .exitCode,
        0);

    pid_t desktop = fork();
    if (desktop == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("MERRIVAN_QUIT_AFTER_FIRST_PAINT");
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execl(MERRIVAN_PROGRAM, MERRIVAN_PROGRAM, dir.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(desktop, 0);
    const bool held = waitUntilLocked(dir.path());
    ProgramRun refused = run(
        kNoDisplayEnv, "restore --data " + data + " '" + (dir.path() / "copy.DB").string() + "'");
    kill(desktop, SIGTERM);
    int status = 0;
    waitpid(desktop, &status, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "merrivan: Merrivan has " + dir.path().string() + " open (process " +
                                  std::to_string(desktop) +
                                  "); close it first. MERRIVAN.DB was left as it was.\n");

    ProgramRun restored = run(
        kNoDisplayEnv, "restore --data " + data + " '" + (dir.path() / "copy.DB").string() + "'");
    EXPECT_EQ(restored.exitCode, 0) << restored.output;
}

// An import holds the directory from its start to its end: a restore meanwhile is refused,
// naming it, and the import then goes in whole.
TEST(CommandLineProgram, RestoreIsRefusedWhileAnImportRunsAndNamesIt) {
    TempDir dir;
    const std::string data = "'" + dir.path().string() + "'";
    seedContacts(dir);
    ASSERT_EQ(
        run(kNoDisplayEnv, "backup --data " + data + " '" + (dir.path() / "copy.DB").string() + "'")
            .exitCode,
        0);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t import = fork();
    if (import == 0) {
        dup2(input[0], 0);
        close(input[1]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(MERRIVAN_PROGRAM, MERRIVAN_PROGRAM, "import", "--data", dir.path().c_str(), "-",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(import, 0);
    close(input[0]);
    // The import waits for its input, holding the directory.
    const bool held = waitUntilLocked(dir.path());
    ProgramRun refused = run(
        kNoDisplayEnv, "restore --data " + data + " '" + (dir.path() / "copy.DB").string() + "'");
    const std::string csv = "Company Name,Phone Number,Type of Job,Fax Number\nBolt,2,Clerk,\n";
    EXPECT_EQ(write(input[1], csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
    close(input[1]);
    int status = 0;
    waitpid(import, &status, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "merrivan: merrivan import (process " + std::to_string(import) +
                                  ") is working on " + dir.path().string() +
                                  "; try again when it has finished. MERRIVAN.DB was left as it "
                                  "was.\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ProgramRun exported = run(kNoDisplayEnv, "export --data " + data);
    EXPECT_NE(exported.output.find("\"Bolt\""), std::string::npos) << exported.output;
}

// A disk that is really full: a small file system of its own (a tmpfs in a mount namespace of
// its own, where the machine allows one; skipped where not), filled up. Every output and the
// backup say which file could not be written and why, and leave the earlier file as it was.
TEST(CommandLineProgram, OnAFullDiskTheOutputsAndTheBackupLeaveTheEarlierFilesAndSaySo) {
    TempDir dir;
    const std::string mnt = (dir.path() / "full").string();
    std::filesystem::create_directory(mnt);
    std::string csv = "Company Name,Phone Number,Type of Job,Fax Number,Contact Date\n";
    for (int i = 0; i < 2000; ++i) {
        csv += "Company " + std::to_string(i) + ",1,Clerk,,3/1/2026\n";
    }
    std::ofstream(dir.path() / "list.csv") << csv;
    const std::string m = "'" MERRIVAN_PROGRAM "'";
    // The script runs inside the namespace; a mount that is not allowed is status 77.
    std::ofstream(dir.path() / "full.sh")
        << "mount -t tmpfs -o size=1m tmpfs '" << mnt << "' || exit 77\n"
        << "cd '" << mnt << "' || exit 1\n"
        << m << " import '" << (dir.path() / "list.csv").string() << "' >/dev/null || exit 1\n"
        << "echo earlier > out.csv\n"
        << "dd if=/dev/zero of=filler bs=4k 2>/dev/null\n"
        << m << " export out.csv; echo \"export $?\"\n"
        << m << " calendar out.csv; echo \"calendar $?\"\n"
        << m << " log out.csv; echo \"log $?\"\n"
        << m << " backup; echo \"backup $?\"\n"
        << "cat out.csv; ls -A | tr '\\n' ' '; echo; ls -A backups\n";
    FILE* pipe =
        popen(("unshare -rm sh '" + (dir.path() / "full.sh").string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 1024> buf{};
    while (fgets(buf.data(), buf.size(), pipe) != nullptr) {
        output += buf.data();
    }
    const int status = pclose(pipe);
    if ((WIFEXITED(status) && WEXITSTATUS(status) == 77) || output.rfind("unshare:", 0) == 0) {
        GTEST_SKIP() << "no file system of its own can be mounted here: " << output;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const std::string noRoom = " could not be written (no room left on the disk).\n";
    const std::string out = "merrivan: " + mnt + "/out.csv" + noRoom;
    EXPECT_NE(output.find(out + "export 1\n" + out + "calendar 1\n" + out + "log 1\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("merrivan: " + mnt + "/backups/MERRIVAN-"), std::string::npos) << output;
    EXPECT_NE(output.find(".DB" + noRoom + "backup 1\n"), std::string::npos) << output;
    // The earlier file as it was, and nothing half written left beside it.
    EXPECT_NE(output.find("\nearlier\nMERRIVAN.DB backups filler out.csv \n"), std::string::npos)
        << output;
}

}  // namespace

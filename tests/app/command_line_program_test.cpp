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

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs the program under `env` (an env(1) argument list) with standard error joined in.
ProgramRun run(const std::string& env, const std::string& args) {
    std::string cmd = "env " + env + " '" MERRIVAN_PROGRAM "' " + args + " 2>&1";
    ProgramRun result;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 1024> buf{};
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        result.output += buf.data();
    }
    int status = pipe != nullptr ? pclose(pipe) : -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const std::string kNoDisplayEnv = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
const std::string kHeadlessEnv = "QT_QPA_PLATFORM=offscreen MERRIVAN_QUIT_AFTER_FIRST_PAINT=1";

// A data directory with a contact table in it, put there by `merrivan import`.
void seedContacts(const TempDir& dir) {
    std::ofstream(dir.path() / "seed.csv")
        << "Company Name,Phone Number,Type of Job,Fax Number\nAcme,1,Clerk,\n";
    ASSERT_EQ(run(kNoDisplayEnv, "import --data '" + dir.path().string() + "' '" +
                                     (dir.path() / "seed.csv").string() + "'")
                  .exitCode,
              0);
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

TEST(CommandLineProgram, WithoutADisplayTheDesktopSaysSoInOneLine) {
    TempDir dir;
    ProgramRun unset = run(kNoDisplayEnv, "'" + dir.path().string() + "'");
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_EQ(unset.output,
              "merrivan: there is no display to open the desktop on (DISPLAY is not set); the "
              "commands need none: see merrivan --help\n");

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
    EXPECT_EQ(help.output.rfind("Usage: merrivan [DIRECTORY]\n", 0), 0u);
    std::ofstream(dir.path() / "in.csv")
        << "Company Name,Phone Number,Type of Job,Fax Number\nAcme,1,Clerk,\n";
    ProgramRun imported = run(kNoDisplayEnv, "import --data '" + dir.path().string() + "' '" +
                                                 (dir.path() / "in.csv").string() + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    ProgramRun exported = run(kNoDisplayEnv, "export --data '" + dir.path().string() + "'");
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_NE(exported.output.find("\"Acme\",\"1\",\"Clerk\""), std::string::npos);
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
    // Wait until the desktop holds its lock.
    bool held = false;
    for (int i = 0; i < 200 && !held; ++i) {
        int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) {
            close(fd);
        }
        if (!held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ProgramRun refused = run(
        kNoDisplayEnv, "restore --data " + data + " '" + (dir.path() / "copy.DB").string() + "'");
    kill(desktop, SIGTERM);
    int status = 0;
    waitpid(desktop, &status, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "merrivan: Merrivan has " + dir.path().string() +
                                  " open; close it first. MERRIVAN.DB was left as it was.\n");

    ProgramRun restored = run(
        kNoDisplayEnv, "restore --data " + data + " '" + (dir.path() / "copy.DB").string() + "'");
    EXPECT_EQ(restored.exitCode, 0) << restored.output;
}

}  // namespace

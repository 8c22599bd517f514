// Runs the merrivan program itself and checks how it refuses to start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

ProgramRun runMerrivan(const std::string& args) {
    std::string cmd = "QT_QPA_PLATFORM=offscreen '" + std::string(MERRIVAN_PROGRAM) + "' " + args +
                      " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 1024> buf{};
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        run.output += buf.data();
    }
    int status = pipe != nullptr ? pclose(pipe) : -1;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(MerrivanProgram, RefusesBadArgumentsWithAClearMessage) {
    ProgramRun missing = runMerrivan("/nonexistent/merrivan-data");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("merrivan: The folder /nonexistent/merrivan-data does not exist."),
              std::string::npos)
        << missing.output;

    ProgramRun twoArgs = runMerrivan("a b");
    EXPECT_EQ(twoArgs.exitCode, 2);
    EXPECT_NE(twoArgs.output.find("Usage: merrivan [DIRECTORY]"), std::string::npos);

    ProgramRun help = runMerrivan("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: merrivan [DIRECTORY]"), std::string::npos);
}

}  // namespace

// Every output of the commands goes to its file whole or not at all, and never over a table: an
// output named like the table (or linked to it) is refused and the table left alone; a disk that
// fills, or a process stopped in the middle, leaves the earlier file as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_fixture.h"

namespace merrivan::cli::testing {
namespace {

void addContacts(DataDir& dir, int n) {
    std::vector<Fields> rows;
    for (int i = 0; i < n; ++i) {
        rows.push_back({{"Company Name", "Company " + std::to_string(i)},
                        {"Contact Date", "3/1/2026"},
                        {"Address Line 1", std::string(40, 'a' + i % 26)}});
    }
    dir.add(rows);
}

std::vector<std::string> hiddenIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.rfind(".merrivan-session", 0) != 0) {
            names.push_back(name);
        }
    }
    return names;
}

// Writes beyond `bytes` fail for as long as the object lives (EFBIG, as the kernel gives a file
// at its size limit; the signal that would stop the process is ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST(OutputFile, AnOutputNamedAsATableIsRefusedAndTheTableIsLeftAlone) {
    DataDir dir;
    addContacts(dir, 20);
    ASSERT_EQ(dir.run({"backup", "copy.DB"}).status, 0);
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_hard_link(dir.path() / "MERRIVAN.DB", dir.path() / "hard.csv");
    std::filesystem::create_hard_link(dir.path() / "MERRIVAN.DB", dir.path() / "chart.png");
    std::filesystem::create_symlink(dir.path() / "MERRIVAN.DB", dir.path() / "sub" / "soft.ics");
    const std::string table = dir.read("MERRIVAN.DB");
    const std::string copy = dir.read("copy.DB");
    const std::string p = dir.path().string() + "/";
    const std::string isTable = " is the table MERRIVAN.DB of " + dir.path().string() +
                                "; an output is never written over a table, so nothing was "
                                "written.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"export", "MERRIVAN.DB"}, "merrivan: " + p + "MERRIVAN.DB" + isTable},
             {{"export", "--format", "json", "sub/../MERRIVAN.DB"},
              "merrivan: " + p + "sub/../MERRIVAN.DB" + isTable},
             {{"calendar", "MERRIVAN.DB"}, "merrivan: " + p + "MERRIVAN.DB" + isTable},
             {{"log", "--from", "1/1/2026", "MERRIVAN.DB"},
              "merrivan: " + p + "MERRIVAN.DB" + isTable},
             {{"log", "--format", "pdf", "hard.csv"}, "merrivan: " + p + "hard.csv" + isTable},
             {{"calendar", "sub/soft.ics"}, "merrivan: " + p + "sub/soft.ics" + isTable},
             {{"export", "copy.DB"},
              "merrivan: " + p +
                  "copy.DB is an SQLite database file; an output is "
                  "never written over one, so nothing was written.\n"},
             {{"backup", "hard.csv"}, "merrivan: " + p + "hard.csv" + isTable},
             {{"stats", "--chart", "chart.png"}, "merrivan: " + p + "chart.png" + isTable},
         }) {
        SCOPED_TRACE(c.args.back());
        CommandRun run = dir.run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(dir.read("MERRIVAN.DB") == table);
        EXPECT_TRUE(dir.read("copy.DB") == copy);
    }
    EXPECT_EQ(dir.contacts().size(), 20u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "sub" / "soft.ics"));
    EXPECT_TRUE(hiddenIn(dir.path()).empty());
    // A backup may go over an older one; the table is not the data directory's there.
    EXPECT_EQ(dir.run({"backup", "copy.DB"}).status, 0);
}

// The earlier file survives a write that fails at the file's size limit, in every command, and
// the message names the file and the cause.
TEST(OutputFile, AFailedOutputLeavesTheEarlierFileAsItWas) {
    DataDir dir;
    addContacts(dir, 200);
    const std::string earlier = "the earlier file\n";
    const std::string p = dir.path().string() + "/";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", "out.csv"},
             {"export", "--format", "json", "out.csv"},
             {"log", "out.csv"},
             {"log", "--format", "pdf", "out.csv"},
             {"calendar", "out.csv"},
         }) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 2]);
        dir.write("out.csv", earlier);
        CommandRun run;
        {
            FileSizeLimit limit(2048);
            run = dir.run(args);
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("merrivan: " + p + "out.csv could not be written", 0), 0u)
            << run.err;
        EXPECT_EQ(dir.read("out.csv"), earlier);
        EXPECT_TRUE(hiddenIn(dir.path()).empty());
        // With room, the same command replaces the file.
        EXPECT_EQ(dir.run(args).status, 0);
        EXPECT_NE(dir.read("out.csv"), earlier);
    }
    CommandRun full = dir.run({"export", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "merrivan: /dev/full could not be written (no room left on the disk).\n");
    EXPECT_EQ(dir.run({"export", "/dev/null"}).status, 0);
}

// A command killed in the middle of its output (the kernel stops it at its file size limit)
// leaves the earlier file whole; the unfinished one is removed by the next command.
TEST(OutputFile, AKilledOutputLeavesTheEarlierFileAndTheNextCommandTidiesUp) {
    DataDir dir;
    addContacts(dir, 200);
    const std::string earlier = "the earlier file\n";
    dir.write("contacts.csv", earlier);
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        ::_exit(dir.run({"export", "contacts.csv"}).status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(dir.read("contacts.csv"), earlier);
    EXPECT_EQ(hiddenIn(dir.path()).size(), 1u);
    EXPECT_EQ(dir.run({"due"}).status, 0);
    EXPECT_TRUE(hiddenIn(dir.path()).empty());
}

}  // namespace
}  // namespace merrivan::cli::testing

// `merrivan COMMAND`: help, version, and the exit status of usage errors and failures.

#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace merrivan::cli::testing {
namespace {

TEST(CommandLine, HelpVersionAndExitStatus) {
    DataDir dir;
    dir.add({{{"Company Name", "A"}}});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"export", "--help"}, 0, ""},
        {{"frobnicate"}, 2, "merrivan: unknown command frobnicate; see merrivan --help\n"},
        {{"export", "--format", "xml"},
         2,
         "merrivan export: --format must be csv, json or xlsx, not xml\n"},
        {{"export", "--colour"}, 2, "merrivan export: unknown option --colour\n"},
        {{"export", "a", "b"}, 2, "merrivan export: unexpected argument b\n"},
        {{"due", "--days", "soon"}, 2, "merrivan due: --days takes a number of days"},
        {{"due", "--days"}, 2, "merrivan due: --days needs a value\n"},
        {{"due", "--after", "-1"},
         2,
         "merrivan due: --after takes a number of days from 0 to 36500, not -1\n"},
        {{"calendar", "--after", "1w", "-"},
         2,
         "merrivan calendar: --after takes a number of days from 0 to 36500, not 1w\n"},
        {{"import"}, 2, "merrivan import: name the file to import\n"},
        {{"log", "--format", "pdf"}, 2, "merrivan log: name the PDF file"},
        {{"log", "--from", "3/10/2026", "--to", "3/1/2026"},
         2,
         "merrivan log: --to 3/1/2026 is before --from 3/10/2026\n"},
        {{"stats", "--to", "13/1/2026"},
         2,
         "merrivan stats: --to 13/1/2026 is not a valid date.\n"},
        {{"export", "--data", "no-such-folder"},
         1,
         "merrivan: The folder " + (dir.path() / "no-such-folder").string() + " does not exist.\n"},
        {{"import", "missing.csv"}, 1, "merrivan: missing.csv could not be opened.\n"},
        {{"export", "no-such-folder/out.csv"},
         1,
         "merrivan: " + (dir.path() / "no-such-folder/out.csv").string() +
             " could not be written (No such file or directory).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        CommandRun run = dir.run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_EQ(dir.run({"--version"}).out, "merrivan 1.0\n");
    std::string help = dir.run({"--help"}).out;
    for (const char* command :
         {"export", "import", "due", "log", "stats", "calendar", "backup", "restore"}) {
        EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        EXPECT_EQ(
            dir.run({command, "--help"}).out.rfind(std::string("Usage: merrivan ") + command, 0),
            0u);
    }

    DataDir empty;
    CommandRun noTable = empty.run({"due"});
    EXPECT_EQ(noTable.status, 1);
    EXPECT_EQ(noTable.err, "merrivan: There is no contact table MERRIVAN.DB in " +
                               empty.path().string() + ".\n");

    // --data names the directory from anywhere.
    CommandRun elsewhere = empty.run({"export", "--data", dir.path().string()});
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_NE(elsewhere.out.find("\"A\""), std::string::npos);
}

TEST(CommandLine, EveryCommandTakesTheSameCommonOptions) {
    DataDir dir;
    dir.add({{{"Company Name", "A"}, {"Follow Up Date", "3/1/2026"}, {"Phone Number", "1"}}});
    dir.write("in.csv",
              "Company Name,Phone Number,Type of Job,Fax Number,Colour\nB,2,Clerk,,red\n");
    for (const char* command :
         {"export", "import", "due", "log", "stats", "calendar", "backup", "restore"}) {
        SCOPED_TRACE(command);
        for (const char* help : {"--help", "-h"}) {
            CommandRun run = dir.run({command, help});
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.out.find("  -q, --quiet "), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("  -h, --help "), std::string::npos);
        }
        CommandRun unknown = dir.run({command, "--colour"});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.err, std::string("merrivan ") + command +
                                   ": unknown option --colour\nTry 'merrivan " + command +
                                   " --help'.\n");
    }

    // --quiet leaves out what only reports (here the summary and the note on the unknown Colour
    // column); the data asked for and the errors stay.
    EXPECT_NE(dir.run({"import", "--dry-run", "in.csv"}).err.find("Colour"), std::string::npos);
    CommandRun imported = dir.run({"import", "--quiet", "in.csv"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.out, "");
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(dir.contacts().size(), 2u);
    CommandRun backedUp = dir.run({"backup", "-q", "copy.db"});
    EXPECT_EQ(backedUp.status, 0);
    EXPECT_EQ(backedUp.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "copy.db"));
    EXPECT_EQ(dir.run({"due", "--quiet"}, db::Date(2025, 1, 1)).out, "");
    EXPECT_NE(dir.run({"export", "--quiet"}).out.find("\"B\""), std::string::npos);
    CommandRun failed = dir.run({"restore", "--quiet", "missing.db"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err, "");

    // "--" ends the options: what follows is a file name even when it starts with a dash; "-" is
    // standard output.
    CommandRun dashed = dir.run({"export", "--", "--odd.csv"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dir.read("--odd.csv").find("\"B\""), std::string::npos);
    CommandRun toStandardOutput = dir.run({"export", "--format", "json", "-"});
    EXPECT_EQ(toStandardOutput.out.rfind("[\n  {", 0), 0u);
    // An option given twice: the last one holds.
    EXPECT_EQ(dir.run({"export", "--format", "xml", "--format", "json"}).status, 0);
}

TEST(CommandLine, TheProgramLineIsSortedOutBeforeAnyWindow) {
    DataDir dir;
    std::filesystem::create_directories(dir.path() / "jobs");
    dir.write("file.csv", "x\n");
    using Kind = ProgramStart::Kind;
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        std::string message;  // the whole message, or the folder of the desktop
    };
    const std::vector<Case> cases = {
        {{}, Kind::kDesktop, dir.path().string()},
        {{"jobs"}, Kind::kDesktop, (dir.path() / "jobs").string()},
        {{"--data", "jobs"}, Kind::kDesktop, (dir.path() / "jobs").string()},
        {{"--data=jobs"}, Kind::kDesktop, (dir.path() / "jobs").string()},
        {{"-platform", "offscreen", "--style=fusion", "-reverse", "jobs"},
         Kind::kDesktop,
         (dir.path() / "jobs").string()},
        {{"export"}, Kind::kCommandLine, ""},
        {{"--version"}, Kind::kCommandLine, ""},
        {{"exprot"},
         Kind::kUsageError,
         "merrivan: exprot is neither a command nor a folder; did you mean export?\n"},
        {{"Stat"},
         Kind::kUsageError,
         "merrivan: Stat is neither a command nor a folder; did you mean stats?\n"},
        {{"help"},
         Kind::kUsageError,
         "merrivan: help is neither a command nor a folder; see merrivan --help\n"},
        {{"no/such/folder"},
         Kind::kUsageError,
         "merrivan: no/such/folder is neither a command nor a folder; see merrivan --help\n"},
        {{"file.csv"}, Kind::kUsageError, "merrivan: file.csv is a file, not a folder.\n"},
        {{"--frobnicate"},
         Kind::kUsageError,
         "merrivan: unknown option --frobnicate\nTry 'merrivan --help'.\n"},
        {{"jobs", "--data", "jobs"},
         Kind::kUsageError,
         "merrivan: one data directory at a time, not jobs and jobs\nTry 'merrivan --help'.\n"},
        {{"--data"}, Kind::kUsageError, "merrivan: --data needs a value\nTry 'merrivan --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        ProgramStart start = programStart(c.args, dir.path());
        EXPECT_EQ(start.kind, c.kind);
        EXPECT_EQ(c.kind == Kind::kDesktop ? start.directory.string() : start.message, c.message);
    }
    EXPECT_EQ(nearestCommand("inport"), "import");
    EXPECT_EQ(nearestCommand("bakcup"), "backup");
    EXPECT_EQ(nearestCommand("cal"), "calendar");
    EXPECT_EQ(nearestCommand("xyz"), "");
}

}  // namespace
}  // namespace merrivan::cli::testing

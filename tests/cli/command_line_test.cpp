// `merrivan COMMAND`: help, version, and the exit status of usage errors and failures.

#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace merrivan::cli::testing {
namespace {

// Runs a table of argument lists through the command line in process and compares exit status and
// error text: 0 for success, 2 for arguments that can not be used, 1 for a command that fails
// while it runs. It then checks that the general help lists the commands and that each has a usage
// text of its own. Last, a second directory without a table shows the missing-table failure and
// serves as the current directory for a run with --data.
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
        {{"frobnicate"}, 2, "merrivan: unknown command frobnicate\n"},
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
    // One directory serves all cases, so a case added here must not change the contact that the
    // export at the end looks for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        CommandRun run = dir.run(c.args);
        EXPECT_EQ(run.status, c.status);
        // Just the start of the message is compared, so a case may give a shortened text. An empty
        // errStart matches anything, which is why successful runs are checked for empty error
        // output separately.
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_EQ(dir.run({"--version"}).out, "merrivan 1.0\n");
    std::string help = dir.run({"--help"}).out;
    for (const char* command :
         {"export", "import", "due", "log", "stats", "calendar", "backup", "restore"}) {
        // The line break, two spaces and trailing space make the name match as an entry of the
        // command list, not as a word inside a sentence.
        EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        // rfind with position 0 can match at the very start or not at all, so this tests that the
        // output begins with the usage line.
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
    // The current directory has no table, so the contact can come just from the directory given
    // with --data. The quotes keep a letter A elsewhere in the output from matching.
    EXPECT_NE(elsewhere.out.find("\"A\""), std::string::npos);
}

}  // namespace
}  // namespace merrivan::cli::testing

// The bash and zsh completion of `merrivan`: what bash offers at each point of a line, and that
// both scripts name every command and every option each command's help lists.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

#include "cli_fixture.h"
#include "merrivan/cli/completion.h"

namespace merrivan::cli::testing {
namespace {

// Runs the bash script that completionScript() gives inside a real bash, on a made-up command
// line, and compares the words it offers with the expected ones; then searches both scripts for
// the commands and the options that the program's help prints. The fixture writes the scripts, a
// folder and a file into a data folder before each test, offered() puts the bash command together,
// and output() runs it and collects what it prints. When the pipe cannot be opened, output() gives
// an empty string, the same as a command that prints nothing.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buf{};
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        out += buf.data();
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return out;
}

const std::vector<std::string> kCommands = {"export", "import",   "due",    "log",
                                            "stats",  "calendar", "backup", "restore"};

// The options `merrivan COMMAND --help` lists.
std::vector<std::string> helpOptions(const DataDir& dir, const std::string& command) {
    std::vector<std::string> options;
    std::istringstream help(dir.run({command, "--help"}).out);
    // The pattern must cover the whole line, hence the .* at its end, but only the long name is
    // kept: "  -x, --name=VALUE  text" gives --name. Lines indented deeper do not match.
    static const std::regex kLine(R"(^  (?:-[a-z], )?(--[a-z-]+).*)");
    for (std::string line; std::getline(help, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kLine)) {
            options.push_back(match[1]);
        }
    }
    return options;
}

class Completion : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.write("merrivan.bash", completionScript(Shell::kBash));
        dir_.write("_merrivan", completionScript(Shell::kZsh));
        std::filesystem::create_directories(dir_.path() / "jobs");
        dir_.write("jobs.csv", "x\n");
    }
    // What bash offers for the line `words`, the last word being the one completed.
    std::string offered(const std::string& words) {
        // The words go into the array unquoted, so bash splits them and "" stands for an empty
        // word: merrivan due --format "" gives four words and COMP_CWORD 3. The whole script
        // stands in single quotes, so words must hold none.
        return output(
            "cd '" + dir_.path().string() +
            "' && bash --norc -c 'source ./merrivan.bash; COMP_WORDS=(" + words +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _merrivan; for w in \"${COMPREPLY[@]}\"; do "
            "printf \"%s \" \"$w\"; done'");
    }
    DataDir dir_;
};

TEST_F(Completion, BashOffersCommandsOptionsFormatsFoldersAndFiles) {
    struct Case {
        std::string words;
        std::string offered;
    };
    const std::vector<Case> cases = {
        {"merrivan ex", "export "},
        {"merrivan c", "calendar "},
        {"merrivan j", "jobs "},  // a folder, for the desktop
        {"merrivan --", "--data --help --version "},
        {"merrivan due --f", "--format "},
        {"merrivan due --format \"\"", "csv json "},
        {"merrivan log --format \"\"", "csv pdf "},
        {"merrivan export --data \"\"", "jobs "},
        {"merrivan import j", "jobs jobs.csv "},
        {"merrivan import --dry", "--dry-run "},
        {"merrivan due --days \"\"", ""},  // a number: nothing to offer
        {"merrivan stats j", ""},          // stats takes no file
        {"merrivan restore --q", "--quiet "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offered(c.words + " "), c.offered) << c.words;
    }
}

TEST_F(Completion, BothScriptsNameEveryCommandAndEveryOptionOfItsHelp) {
    std::string bash = completionScript(Shell::kBash);
    std::string zsh = completionScript(Shell::kZsh);
    for (const std::string& command : kCommands) {
        std::vector<std::string> options = helpOptions(dir_, command);
        // With no options found, the loop below would check nothing and still pass.
        ASSERT_FALSE(options.empty()) << command;
        std::string all = offered("merrivan " + command + " --");
        for (const std::string& option : options) {
            // The space after the name keeps it from matching the start of a longer option.
            EXPECT_NE(all.find(option + " "), std::string::npos) << command << " " << option;
            EXPECT_NE(zsh.find("'" + option + "["), std::string::npos) << command << " " << option;
        }
        EXPECT_NE(zsh.find("\n    " + command + ")\n"), std::string::npos) << command;
        EXPECT_NE(bash.find("\n        " + command + ")\n"), std::string::npos) << command;
    }
    // Runs only where zsh is installed: -n parses the script without running it, and "0" alone
    // means no message and status 0.
    if (output("command -v zsh") != "") {
        EXPECT_EQ(output("zsh -n '" + (dir_.path() / "_merrivan").string() + "' 2>&1; echo $?"),
                  "0\n");
    }
}

}  // namespace
}  // namespace merrivan::cli::testing

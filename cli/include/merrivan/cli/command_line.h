#pragma once
// `merrivan COMMAND ...`: the subcommands that work on a data directory without a display
// (export, import, due, log, stats, calendar, backup, restore), plus `--help` and `--version`;
// and what the program's line asks for before anything of Qt starts.
//
// Exit status: 0 on success, 1 with one clear line on standard error when the command could not
// do its job, 2 for a usage error (the usage on standard error).

#include <filesystem>
#include <string>
#include <vector>

#include "merrivan/cli/command_io.h"

namespace merrivan::cli {

// What the program's arguments (without the program name) ask for.
struct ProgramStart {
    enum class Kind {
        kCommandLine,  // a subcommand, --help / -h or --version: runCommandLine
        kDesktop,      // the desktop on `directory`
        kUsageError,   // `message` (one line or more, ending in a newline) and status 2
    };
    Kind kind = Kind::kDesktop;
    std::filesystem::path directory;
    std::string message;
};

// Sorts out the line before Qt starts, so a slip never needs a display: `merrivan [QT-OPTIONS]
// [DIRECTORY | --data DIRECTORY]` is the desktop (Qt's own options, -platform, -style, ..., are
// left for Qt); a word that is neither a command nor an existing folder, an unknown option, or
// two folders are usage errors. Relative folders are taken from `currentDir`.
ProgramStart programStart(const std::vector<std::string>& args,
                          const std::filesystem::path& currentDir);

// Runs the command `args` name and returns the exit status.
int runCommandLine(const std::vector<std::string>& args, CommandIo& io);

// The program's usage, shown by `merrivan --help`.
std::string programUsage();

// The command nearest to `word` (a slip of one or two keys, or the start of a name), or "".
std::string nearestCommand(const std::string& word);

}  // namespace merrivan::cli

#pragma once
// `merrivan COMMAND ...`: the subcommands that work on a data directory without a display
// (export, import, due, log, stats, calendar, backup, restore), plus `--help` and `--version`.
//
// Exit status: 0 on success, 1 with one clear line on standard error when the command could not
// do its job, 2 for a usage error (the usage on standard error).

#include <string>
#include <vector>

#include "merrivan/cli/command_io.h"

namespace merrivan::cli {

// True when `args` (the program's arguments without the program name) ask for the command line
// rather than the desktop: a subcommand name, --help / -h or --version first.
bool isCommandLine(const std::vector<std::string>& args);

// Runs the command `args` name and returns the exit status.
int runCommandLine(const std::vector<std::string>& args, CommandIo& io);

// The program's usage, shown by `merrivan --help`.
std::string programUsage();

}  // namespace merrivan::cli

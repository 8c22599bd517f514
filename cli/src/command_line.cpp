#include "merrivan/cli/command_line.h"

#include <ostream>

#include "command.h"
#include "merrivan/cli/leftovers.h"

#ifndef MERRIVAN_VERSION
#define MERRIVAN_VERSION "unknown"
#endif

namespace merrivan::cli {

namespace {

// The end of every command's usage: the options all of them take.
constexpr const char* kCommonOptions =
    "  -q, --quiet        no lines that only report what was done (errors and data stay)\n"
    "  -h, --help         show this help\n";

}  // namespace

const std::vector<const Command*>& commands() {
    static const std::vector<const Command*> kCommands = {
        &exportCommand(), &importCommand(),   &dueCommand(),    &logCommand(),
        &statsCommand(),  &calendarCommand(), &backupCommand(), &restoreCommand()};
    return kCommands;
}

const Command* findCommand(const std::string& name) {
    for (const Command* command : commands()) {
        if (name == command->name) {
            return command;
        }
    }
    return nullptr;
}

std::string programUsage() {
    std::string text =
        "Usage: merrivan [DIRECTORY]\n"
        "       merrivan COMMAND [--data DIRECTORY] [OPTIONS]\n"
        "Starts Merrivan on the tables in DIRECTORY (default: the current directory), or runs a\n"
        "COMMAND on them without opening a window.\n"
        "\n"
        "Commands:\n";
    for (const Command* command : commands()) {
        std::string name = command->name;
        text += "  " + name + std::string(10 - name.size(), ' ') + command->summary + "\n";
    }
    text +=
        "\n"
        "  --data DIRECTORY  the data directory, as DIRECTORY above\n"
        "  -h, --help        show this help; merrivan COMMAND --help shows a command's options\n"
        "  --version         show the version\n"
        "\n"
        "Every command also takes -q, --quiet (no lines that only report what was done), -- (what\n"
        "follows is no option) and, where it reads or writes a FILE, - for standard input or\n"
        "output.\n"
        "\n"
        "Exit status: 0 on success, 1 when a command fails, 2 for a usage error.\n";
    return text;
}

int runCommandLine(const std::vector<std::string>& args, CommandIo& io) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        if (args.size() > 1) {
            io.err << programUsage();
            return kExitUsage;
        }
        io.out << programUsage();
        return kExitOk;
    }
    if (args[0] == "--version") {
        io.out << "merrivan " << MERRIVAN_VERSION << "\n";
        return kExitOk;
    }
    const Command* command = findCommand(args[0]);
    if (command == nullptr) {
        std::string nearest = nearestCommand(args[0]);
        io.err << "merrivan: unknown command " << args[0]
               << (nearest.empty() ? "; see merrivan --help" : "; did you mean " + nearest + "?")
               << "\n";
        return kExitUsage;
    }
    Result<Arguments> parsed =
        parseArguments(std::vector<std::string>(args.begin() + 1, args.end()), command->options);
    if (!parsed) {
        return usageError(io, command->name, parsed.status().message());
    }
    if (parsed->help) {
        io.out << command->usage << kCommonOptions;
        return kExitOk;
    }
    // What killed commands or desktops left in the data directory goes first.
    io.dataDir = dataDirectory(parsed.value(), io);
    removeDeadLeftovers(io.dataDir);
    const int status = command->run(parsed.value(), io);
    // Its session has rolled back what a killed one left unfinished: what that needed goes too.
    removeDeadLeftovers(io.dataDir);
    return status;
}

}  // namespace merrivan::cli

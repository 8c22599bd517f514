/*
 * Decides whether the arguments name a command and, if so, runs it and turns the outcome into an
 * exit status. One table of commands feeds the lookup and the help text, so a command added there
 * appears in both. A run goes from lookup through argument parsing and the help check to the data
 * directory, which is cleared of leftovers before and after the command itself.
 */
#include "merrivan/cli/command_line.h"

#include <ostream>

#include "command.h"
#include "merrivan/cli/leftovers.h"

#ifndef MERRIVAN_VERSION
#define MERRIVAN_VERSION "unknown"
#endif

namespace merrivan::cli {

namespace {

const std::vector<const Command*>& commands() {
    // Built on the first call. It holds addresses, so each function must return an object that
    // lives as long as the program; the order here is the order in the help.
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

}  // namespace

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
        // Pads the name to ten columns: six letters get four spaces. The subtraction is unsigned,
        // so a name may not be longer than ten characters.
        text += "  " + name + std::string(10 - name.size(), ' ') + command->summary + "\n";
    }
    text +=
        "\n"
        "  -h, --help   show this help; merrivan COMMAND --help shows a command's options\n"
        "  --version    show the version\n"
        "\n"
        "Exit status: 0 on success, 1 when a command fails, 2 for a usage error.\n";
    return text;
}

bool isCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) {
        return false;
    }
    const std::string& first = args[0];
    // These words must stay in step with the ones runCommandLine handles; a directory that shares
    // a command's name counts as the command.
    return first == "--help" || first == "-h" || first == "--version" ||
           findCommand(first) != nullptr;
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
        io.err << "merrivan: unknown command " << args[0] << "\n" << programUsage();
        return kExitUsage;
    }
    Result<Arguments> parsed =
        parseArguments(std::vector<std::string>(args.begin() + 1, args.end()), command->options);
    if (!parsed) {
        return usageError(io, command->name, parsed.status().message());
    }
    // Answered before the data directory is looked up, so asking for help removes no leftovers.
    if (parsed->help) {
        io.out << command->usage;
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

// merrivan restore FILE

#include "command.h"
#include "merrivan/cli/backups.h"

namespace merrivan::cli {

namespace {

// Checks the argument and the folder, then leaves the work to restoreContacts(); its result alone
// decides between the sentence on success and the failure that says the table is unchanged.
int runRestore(const Arguments& args, CommandIo& io) {
    if (args.positionals.empty()) {
        return usageError(io, "restore", "name the backup file to restore");
    }
    std::filesystem::path file = userPath(args.positionals[0], io);
    std::filesystem::path dataDir = dataDirectory(args, io);
    std::error_code ec;
    // Tested first, so a mistyped --data is reported as such and not as a fault of the backup.
    if (!std::filesystem::is_directory(dataDir, ec)) {
        return fail(io, "The folder " + dataDir.string() + " does not exist.");
    }
    Result<std::optional<std::filesystem::path>> restored =
        restoreContacts(dataDir, file, io.today());
    if (!restored) {
        return fail(io, restored.status().message() + " MERRIVAN.DB was left as it was.");
    }
    io.out << "Restored MERRIVAN.DB from " << file.string();
    // The path is optional: without one, the sentence ends after the name of the restored file.
    if (restored.value()) {
        io.out << "; the table it replaced is in " << restored.value()->string();
    }
    io.out << ".\n";
    return kExitOk;
}

}  // namespace

const Command& restoreCommand() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const Command kCommand{
        "restore",
        "put a backup back in place of the contact table",
        "Usage: merrivan restore [--data DIRECTORY] FILE\n"
        "Checks FILE (SQLite's integrity check, the contact table with its sixteen fields) and\n"
        "puts it in place of MERRIVAN.DB, after backing the current table up to\n"
        "backups/MERRIVAN-YYYY-MM-DD-before-restore.DB. Refused while Merrivan has the\n"
        "directory open, or an import or a backup runs on it.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n",
        {{"--data"}, {}, 1},
        runRestore};
    return kCommand;
}

}  // namespace merrivan::cli

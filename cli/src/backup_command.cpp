// merrivan backup [FILE]

#include "command.h"
#include "merrivan/cli/backups.h"
#include "merrivan/cli/directory_lock.h"

namespace merrivan::cli {

namespace {

// Without FILE, target stays empty and backupNow picks a dated name under backups/. With FILE, the
// path is held against the data directory's tables first, so a refused name ends the command
// before the lock and the copy.
int runBackup(const Arguments& args, CommandIo& io) {
    std::optional<std::filesystem::path> target;
    if (!args.positionals.empty()) {
        target = userPath(args.positionals[0], io);
        if (Status refused = refuseTableOfDataDirectory(*target, dataDirectory(args, io));
            !refused) {
            return fail(io, refused.message());
        }
    }
    // Its pruning removes backups: never while a restore runs.
    Result<DirectoryLock> lock = DirectoryLock::holdShared(dataDirectory(args, io));
    // Only kBusy ends the command; after another lock error the backup is still tried. A lock that
    // was taken lives until runBackup returns, so it covers the copy and the pruning.
    if (!lock && lock.status().code() == ErrorCode::kBusy) {
        return fail(io, lock.status().message());
    }
    // A given target is written as named and nothing is pruned. Without one, an error may also
    // come from the pruning, after the new copy was made.
    Result<std::filesystem::path> made = backupNow(dataDirectory(args, io), io.today(), target);
    if (!made) {
        return fail(io, made.status().message());
    }
    io.out << "Backed up MERRIVAN.DB to " << made->string() << ".\n";
    return kExitOk;
}

}  // namespace

const Command& backupCommand() {
    static const Command kCommand{
        "backup",
        "make a backup of the contact table now",
        "Usage: merrivan backup [--data DIRECTORY] [FILE]\n"
        "Copies MERRIVAN.DB with SQLite's online backup (safe while Merrivan runs) to FILE, or\n"
        "to a new file in backups/ of the data directory: MERRIVAN-YYYY-MM-DD.DB, or -2, -3 ...\n"
        "when the day has one already (the backups of the newest 14 days are kept).\n"
        "The desktop makes one of these by itself on its first start of each day.\n"
        "\n"
        "  --data DIRECTORY   the data directory (default: the current directory)\n",
        {{"--data"}, {}, 1},
        runBackup};
    return kCommand;
}

}  // namespace merrivan::cli

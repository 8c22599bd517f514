/*
 * Takes the shared directory lock, clears dead leftovers and only then starts the backup thread,
 * so that the clearing does not run beside this backup.
 */
#include "startup_backup.h"

#include "merrivan/cli/backups.h"
#include "merrivan/cli/command_io.h"
#include "merrivan/cli/leftovers.h"

namespace merrivan::app {

Result<StartupBackup> prepareDataDirectory(const std::filesystem::path& workDir) {
    StartupBackup ready;
    Result<cli::DirectoryLock> lock = cli::DirectoryLock::holdShared(workDir);
    // Only a busy lock stops the start. After another failure the lock stays empty and the backup
    // is still tried.
    if (!lock && lock.status().code() == ErrorCode::kBusy) {
        return lock.status();
    }
    if (lock) {
        ready.lock.emplace(std::move(lock).value());
    }
    cli::removeDeadLeftovers(workDir);
    ready.problem = std::async(std::launch::async, [workDir, today = cli::systemToday()] {
        Result<std::optional<std::filesystem::path>> backup = cli::dailyBackup(workDir, today);
        return backup ? std::string() : backup.status().message();
    });
    return ready;
}

}  // namespace merrivan::app

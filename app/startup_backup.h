#pragma once
// What the desktop does with its data directory before the first form opens: it holds the
// directory's lock for as long as it runs (so `merrivan restore` refuses meanwhile) and starts the
// day's backup of MERRIVAN.DB into backups/ on a thread of its own (cli::dailyBackup opens its own
// connections to the table), so the first form paints at once however large the table. A backup
// that fails never stops the program: its message goes to the status line once it is known.

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "merrivan/cli/directory_lock.h"
#include "merrivan/status.h"

namespace merrivan::app {

struct StartupBackup {
    std::optional<cli::DirectoryLock> lock;  // none where the directory can not be opened
    // The backup's answer when it is done: "" or a sentence for the status line. Declared after
    // the lock, so that it goes first: its destructor waits for the backup, which holds on to
    // the directory until then.
    std::future<std::string> problem;
};

// kBusy (the one failure) while a restore is replacing MERRIVAN.DB in `workDir`.
Result<StartupBackup> prepareDataDirectory(const std::filesystem::path& workDir);

}  // namespace merrivan::app

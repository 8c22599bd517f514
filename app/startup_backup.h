#pragma once
// What the desktop does with its data directory before the first form opens: it holds the
// directory's lock for as long as it runs (so `merrivan restore` refuses meanwhile) and makes the
// day's backup of MERRIVAN.DB into backups/. A backup that fails never stops the program: its
// message goes to the status line.

#include <filesystem>
#include <optional>
#include <string>

#include "merrivan/cli/directory_lock.h"
#include "merrivan/status.h"

namespace merrivan::app {

struct StartupBackup {
    std::optional<cli::DirectoryLock> lock;  // none where the directory can not be opened
    std::string problem;                     // "" or a sentence for the status line
};

// kBusy (the one failure) while a restore is replacing MERRIVAN.DB in `workDir`.
Result<StartupBackup> prepareDataDirectory(const std::filesystem::path& workDir);

}  // namespace merrivan::app

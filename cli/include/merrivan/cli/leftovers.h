#pragma once
// What killed programs leave in a data directory, and its removal: the unfinished copies of
// backups (".NAME.partial-PID-XXXXXX", in the directory and in backups/), the staging folders of
// restores (".merrivan-restore-PID-XXXXXX") and the super-journals of sessions whose commit over
// several tables was cut short once no journal still needs them. Only what belongs to no living
// process is removed; every command and the desktop do this first.

#include <filesystem>

namespace merrivan::cli {

inline constexpr const char* kRestoreStagingPrefix = ".merrivan-restore-";

// Removes what processes that are gone left in `dataDir` and its backups/ folder.
void removeDeadLeftovers(const std::filesystem::path& dataDir);

// Removes every restore's staging folder in `dataDir`: only for a caller that holds the
// directory's lock exclusively (no other restore can be running).
void removeRestoreLeftovers(const std::filesystem::path& dataDir);

}  // namespace merrivan::cli

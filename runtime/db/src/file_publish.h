#pragma once
// Putting a finished file in place durably, for the table builder and the database copies. Each
// returns 0 or the system's error number.

#include <filesystem>

namespace merrivan::db::detail {

// fsync of `path` opened with `flags` (O_RDONLY | O_DIRECTORY for a folder).
int syncPath(const std::filesystem::path& path, int flags);

// Puts `from` at `to` unless a file is already there (EEXIST): renameat2's no-replace, else a hard
// link and the temporary name removed, else (a FAT stick) a test and a rename, the best such a
// file system allows.
int publishNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace merrivan::db::detail

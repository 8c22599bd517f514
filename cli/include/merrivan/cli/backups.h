#pragma once
// Backups of the contact table, always made with SQLite's online backup (db::copyDatabaseFile: a
// consistent copy even while another program writes; never a plain file copy of a table in use).
//
// Daily backups live in DIRECTORY/backups/ as MERRIVAN-YYYY-MM-DD.DB: at most one a day, the
// newest 14 kept. A copy is written to a temporary name beside its target and renamed into
// place, so a backup file is always whole.

#include <filesystem>
#include <optional>

#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::cli {

inline constexpr int kBackupsKept = 14;

std::filesystem::path backupDirectory(const std::filesystem::path& dataDir);
// "MERRIVAN-2026-12-22.DB".
std::string dailyBackupName(const db::Date& day);

// The contact table file of `dataDir` (MERRIVAN.DB in any case), or nullopt when there is none.
std::optional<std::filesystem::path> contactTableFile(const std::filesystem::path& dataDir);

// The start-up backup: today's MERRIVAN-YYYY-MM-DD.DB, unless it is there already or there is no
// contact table yet (then nullopt and nothing is done); then the oldest beyond 14 are removed.
// A damaged table is not backed up (kDamaged), and then nothing is removed.
// The failure message is a sentence for the status line.
Result<std::optional<std::filesystem::path>> dailyBackup(const std::filesystem::path& dataDir,
                                                         const db::Date& today);

// A backup on demand: to `target`, or (nullopt) today's daily backup, made again if it exists.
// kNotFound when there is no contact table.
Result<std::filesystem::path> backupNow(const std::filesystem::path& dataDir, const db::Date& today,
                                        const std::optional<std::filesystem::path>& target);

// Removes the oldest daily backups (by the date in their name) beyond `keep`; other files in the
// folder are never touched.
Status pruneBackups(const std::filesystem::path& backupDir, int keep = kBackupsKept);

// Replaces the contact table of `dataDir` with the table in `file`, which must pass SQLite's
// integrity check and hold the contact table with its sixteen fields and key. The current table
// is first backed up to backups/MERRIVAN-YYYY-MM-DD-before-restore.DB (-2, -3 ... when taken),
// whose path is returned. Refused (kBusy) while a desktop has the directory open (see
// directory_lock.h); a refused or failed restore leaves MERRIVAN.DB as it was.
Result<std::optional<std::filesystem::path>> restoreContacts(const std::filesystem::path& dataDir,
                                                             const std::filesystem::path& file,
                                                             const db::Date& today);

}  // namespace merrivan::cli

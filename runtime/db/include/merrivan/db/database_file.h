#pragma once
// Whole database files, apart from the tables in them: a consistent copy made with SQLite's
// online backup (never a plain file copy of a table in use), and SQLite's integrity check.

#include <filesystem>

#include "merrivan/status.h"

namespace merrivan::db {

// Copies the database file `source` to `target` (replaced if it exists) with the online backup:
// one consistent read of the source, even while another connection writes; a writer holding the
// file while it commits is waited for up to `busyWaitMs`. The copy is written beside `target` and
// flushed to disk and renamed into place, so `target` is always whole. kBusy ("NAME is in use by
// another program.") when the source stays locked; kIo naming the file otherwise.
//
// kMustBeSound: the copy passes SQLite's integrity check before it takes its name (the pages are
// copied as they are, so a damaged source gives a damaged copy); else kDamaged "No backup was
// made: MERRIVAN.DB is damaged (the integrity check found: ...); the earlier backups are kept."
// and `target` is left as it was.
enum class CopyCheck { kAsItIs, kMustBeSound };
Status copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target,
                        int busyWaitMs = 5000, CopyCheck check = CopyCheck::kAsItIs);

// SQLite's integrity check of `file`, opened read-only. kNotATable with a sentence naming the
// file: "could not be opened", "is not a table file (...)" or "is damaged (the integrity check
// found: ...)".
Status checkDatabaseFile(const std::filesystem::path& file);

}  // namespace merrivan::db

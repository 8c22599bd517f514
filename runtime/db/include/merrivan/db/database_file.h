#pragma once
// Whole database files, apart from the tables in them: a consistent copy made with SQLite's
// online backup (never a plain file copy of a table in use), and SQLite's integrity check.

#include <filesystem>

#include "merrivan/status.h"

namespace merrivan::db {

// Copies the database file `source` to `target` with the online backup: one consistent read of
// the source, even while another connection writes; a writer holding the file while it commits is
// waited for up to `busyWaitMs`. The source is opened for writing where it may be, so that what a
// killed program left in its journal is rolled back before the copy is read.
//
// The copy is written into a temporary file of its own beside `target` (made with O_EXCL, its name
// `.TARGET.partial-PID-XXXXXX`), flushed to disk and renamed into place, and the folder is synced:
// `target` is always whole, and copies made at the same moment never share a file. A copy cut
// short is removed; one whose process was killed is removed by removeDeadCopies().
//
// kBusy ("NAME is in use by another program.") when the source stays locked; kIo naming the file
// that failed: the source "could not be read (...)", or the target "could not be written (no room
// left on the disk)" and the like.
//
// kMustBeSound: the copy passes SQLite's integrity check before it takes its name (the pages are
// copied as they are, so a damaged source gives a damaged copy); else kDamaged "No backup was
// made: MERRIVAN.DB is damaged (the integrity check found: ...); the earlier backups are kept."
// and `target` is left as it was.
//
// kNewFile: `target` must not exist; when it does (or another copy takes the name first), nothing
// is replaced and the answer is kConflict "TARGET already exists.".
enum class CopyCheck { kAsItIs, kMustBeSound };
enum class CopyInto { kReplace, kNewFile };
Status copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target,
                        int busyWaitMs = 5000, CopyCheck check = CopyCheck::kAsItIs,
                        CopyInto into = CopyInto::kReplace);

// Removes from `dir` the temporary files of copies whose process is gone (killed mid-copy).
void removeDeadCopies(const std::filesystem::path& dir);

// SQLite's integrity check of `file` (opened for writing where it may be, so that a journal a
// killed program left beside it is rolled back first, as any SQLite program opening it would).
// kNotATable with a sentence naming the file: "could not be opened", "is not a table file (...)",
// "is damaged (the integrity check found: ...)" or, where the journal can not be rolled back
// (the file or its folder can not be written), that it has unfinished changes.
Status checkDatabaseFile(const std::filesystem::path& file);

}  // namespace merrivan::db

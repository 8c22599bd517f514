/*
 * Makes, prunes and restores copies of the contact table. Daily and on-demand backups take the
 * same path: find the table, copy it, then prune, so old copies go only once a new one exists. A
 * restore holds the exclusive directory lock throughout and works in a fixed order: check the
 * file, copy it to a staging folder, compare its fields, back up the current table, and only then
 * rename the staged copy into place. A failure before that rename leaves the current table where
 * it was.
 */
#include "merrivan/cli/backups.h"

#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "merrivan/cli/directory_lock.h"
#include "merrivan/db/database_file.h"
#include "merrivan/db/session.h"
#include "merrivan/find_file.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

constexpr int kBusyWait = 5000;  // ms: a writer holding MERRIVAN.DB while it commits

// Gives STEM.DB when that is free, otherwise the first free name of STEM-2.DB, STEM-3.DB and so
// on. It creates nothing, so the name is not reserved.
std::filesystem::path uniqueName(const std::filesystem::path& dir, const std::string& stem) {
    std::error_code ec;
    std::filesystem::path candidate = dir / (stem + ".DB");
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
        candidate = dir / (stem + "-" + std::to_string(n) + ".DB");
    }
    return candidate;
}

// A fresh folder inside `dir` (so a rename from it to `dir` is atomic), removed with the object.
class StagingDir {
  public:
    explicit StagingDir(const std::filesystem::path& dir) {
        // mkdtemp writes the real name over the X's, so it needs a writable string. On failure
        // path_ stays empty, which restoreContacts tests for and the destructor takes as nothing
        // to remove.
        std::string pattern = (dir / ".merrivan-restore-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~StagingDir() {
        // The error_code form is used so that a failed removal does not throw from a destructor.
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

std::filesystem::path backupDirectory(const std::filesystem::path& dataDir) {
    return dataDir / "backups";
}

std::string dailyBackupName(const db::Date& day) {
    return "MERRIVAN-" + day.iso() + ".DB";
}

// A failed search of whatever kind becomes nullopt, so callers see it as having no contact table.
std::optional<std::filesystem::path> contactTableFile(const std::filesystem::path& dataDir) {
    Result<std::filesystem::path> found =
        findFileAnyCase(std::string(tables::kContactTableName), {dataDir});
    if (!found) {
        return std::nullopt;
    }
    return found.value();
}

Status pruneBackups(const std::filesystem::path& backupDir, int keep) {
    // regex_match must fit the whole name, so MERRIVAN-2026-12-22-before-restore.DB is neither
    // counted nor removed.
    static const std::regex kDaily(R"(MERRIVAN-\d{4}-\d{2}-\d{2}\.DB)");
    std::vector<std::filesystem::path> daily;
    std::error_code ec;
    // A folder that cannot be opened sets `ec` and yields no entries, so a missing backup folder
    // counts as nothing to prune.
    for (std::filesystem::directory_iterator it(backupDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (std::regex_match(it->path().filename().string(), kDaily)) {
            daily.push_back(it->path());
        }
    }
    std::sort(daily.begin(), daily.end());  // the ISO date in the name sorts by age
    // With 16 backups and `keep` 14, i + 14 < 16 holds for 0 and 1, the two oldest. Adding to `i`
    // instead of subtracting from the size avoids unsigned wrap-around when there are fewer than
    // `keep`. `keep` must not be negative.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < daily.size(); ++i) {
        std::filesystem::remove(daily[i], ec);
        if (ec) {
            return Status::error(ErrorCode::kIo,
                                 "The old backup " + daily[i].string() + " could not be removed.");
        }
    }
    return Status::ok();
}

Result<std::optional<std::filesystem::path>> dailyBackup(const std::filesystem::path& dataDir,
                                                         const db::Date& today) {
    std::optional<std::filesystem::path> source = contactTableFile(dataDir);
    if (!source) {
        return std::optional<std::filesystem::path>();
    }
    std::filesystem::path dir = backupDirectory(dataDir);
    std::filesystem::path target = dir / dailyBackupName(today);
    std::error_code ec;
    // Later starts on the same day stop here, before copying and pruning; the empty result is a
    // success.
    if (std::filesystem::exists(target, ec)) {
        return std::optional<std::filesystem::path>();
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, "No backup was made: the folder " + dir.string() +
                                                 " could not be made.");
    }
    // A failed copy returns before pruning, so a damaged table never pushes out an older backup.
    if (Status copied =
            db::copyDatabaseFile(*source, target, kBusyWait, db::CopyCheck::kMustBeSound);
        !copied) {
        // The message for damage is passed on unchanged; other failures get the "No backup was
        // made" prefix.
        return copied.code() == ErrorCode::kDamaged
                   ? copied
                   : Status::error(copied.code(), "No backup was made: " + copied.message());
    }
    // The new backup is already in place here, so an error now concerns only the removal of old
    // ones.
    if (Status pruned = pruneBackups(dir); !pruned) {
        return pruned;
    }
    return std::optional<std::filesystem::path>(target);
}

Result<std::filesystem::path> backupNow(const std::filesystem::path& dataDir, const db::Date& today,
                                        const std::optional<std::filesystem::path>& target) {
    std::optional<std::filesystem::path> source = contactTableFile(dataDir);
    if (!source) {
        return Status::error(ErrorCode::kNotFound, "There is no contact table MERRIVAN.DB in " +
                                                       dataDir.string() + " to back up.");
    }
    std::filesystem::path into = target.value_or(backupDirectory(dataDir) / dailyBackupName(today));
    std::error_code ec;
    // Only the backups folder is created; a target chosen by the caller is used as given.
    if (!target) {
        std::filesystem::create_directories(into.parent_path(), ec);
    }
    if (Status copied = db::copyDatabaseFile(*source, into, kBusyWait, db::CopyCheck::kMustBeSound);
        !copied) {
        return copied;
    }
    if (!target) {
        if (Status pruned = pruneBackups(into.parent_path()); !pruned) {
            return pruned;
        }
    }
    return into;
}

Result<std::optional<std::filesystem::path>> restoreContacts(const std::filesystem::path& dataDir,
                                                             const std::filesystem::path& file,
                                                             const db::Date& today) {
    // A local object, so the lock lasts until the function returns and covers each step through
    // the rename.
    Result<DirectoryLock> lock = DirectoryLock::takeExclusive(dataDir);
    if (!lock) {
        return lock.status();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return Status::error(ErrorCode::kNotFound, file.string() + " does not exist.");
    }
    if (Status checked = db::checkDatabaseFile(file); !checked) {
        return checked;
    }
    // Declared after the lock and so destroyed before it: the folder is gone before another
    // restore can start.
    StagingDir staging(dataDir);
    if (staging.path().empty()) {
        return Status::error(ErrorCode::kIo,
                             "No room to restore could be made in " + dataDir.string() + ".");
    }
    // Staged under the contact table's own name, so the session below can find it by that name.
    std::filesystem::path staged = staging.path() / std::string(tables::kContactTableName);
    if (Status copied = db::copyDatabaseFile(file, staged); !copied) {
        return copied;
    }
    {
        // The staged copy must be our contact table: the sixteen fields, their types, the key.
        Result<db::Session> session = db::Session::open({staging.path(), staging.path()});
        // Both paths are the staging folder, which keeps the session out of the live directory.
        // The enclosing block closes the session before the staged file is renamed.
        if (!session) {
            return session.status();
        }
        Result<db::TableDef> def = session->describe(tables::kContactTableName);
        if (!def) {
            return Status::error(ErrorCode::kNotATable,
                                 file.string() + " does not hold Merrivan's contact table.");
        }
        const db::TableDef wanted = tables::contactTable();
        // Comparing the counts first keeps def->fields[i] in range below. Fields are matched by
        // position, so the right fields in another order are refused too.
        bool same = def->keyFieldCount == wanted.keyFieldCount &&
                    def->fields.size() == wanted.fields.size();
        for (std::size_t i = 0; same && i < wanted.fields.size(); ++i) {
            same = db::sameName(def->fields[i].name, wanted.fields[i].name) &&
                   def->fields[i].type == wanted.fields[i].type;
        }
        if (!same) {
            return Status::error(ErrorCode::kNotATable,
                                 file.string() +
                                     " holds a table named MERRIVAN whose fields are not the "
                                     "contact table's sixteen.");
        }
    }
    std::optional<std::filesystem::path> current = contactTableFile(dataDir);
    std::optional<std::filesystem::path> saved;
    if (current) {
        std::filesystem::path dir = backupDirectory(dataDir);
        std::filesystem::create_directories(dir, ec);
        saved = uniqueName(dir, "MERRIVAN-" + today.iso() + "-before-restore");
        Status copied = db::copyDatabaseFile(*current, *saved);
        // kBusy is left out because a plain copy of a table in use could catch a half-finished
        // write.
        if (!copied && copied.code() != ErrorCode::kBusy) {
            // A table SQLite can not read (cut short, damaged at its start) is what a restore is
            // for: it is kept byte for byte. Nothing writes it meanwhile: the directory is ours.
            std::filesystem::copy_file(*current, *saved, ec);
            // If this copy fails as well, `copied` keeps the first error, and that is the one
            // reported.
            if (!ec) {
                copied = Status::ok();
            }
        }
        if (!copied) {
            return Status::error(copied.code(),
                                 "The current MERRIVAN.DB could not be backed up, "
                                 "so it was not replaced: " +
                                     copied.message());
        }
    }
    // Keeps the name the table already has: a file called merrivan.db is replaced, not left beside
    // a new MERRIVAN.DB.
    std::filesystem::path destination =
        current.value_or(dataDir / std::string(tables::kContactTableName));
    std::filesystem::path journal = destination;
    journal += "-journal";
    // SQLite keeps a rollback journal under this name during a write. Left beside the restored
    // file, it could be played back into the wrong database.
    if (std::filesystem::exists(journal, ec)) {
        return Status::error(ErrorCode::kBusy, "MERRIVAN.DB is being written by another program.");
    }
    // The staging folder lies inside the data directory, so this replaces the table in one step,
    // and a reader finds either the old file or the new one.
    std::filesystem::rename(staged, destination, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, destination.string() + " could not be replaced (" +
                                                 ec.message() + ").");
    }
    // Empty when there was no table to save, which is still a successful restore.
    return saved;
}

}  // namespace merrivan::cli

#include "merrivan/cli/backups.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "merrivan/cli/directory_lock.h"
#include "merrivan/db/session.h"
#include "merrivan/find_file.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

constexpr int kBusyWaitMs = 5000;

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

Status sqliteError(const std::filesystem::path& file, sqlite3* db, const std::string& what) {
    int code = db ? sqlite3_errcode(db) : SQLITE_ERROR;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return Status::error(ErrorCode::kBusy,
                             file.filename().string() + " is in use by another program.");
    }
    return Status::error(ErrorCode::kIo, file.string() + " " + what + " (" +
                                             (db ? sqlite3_errmsg(db) : "out of memory") + ").");
}

// SQLite's integrity check of a fresh copy of `source` (the one a restore asks of it): ok, or
// kDamaged naming the source and what was found.
Status soundCopy(const std::filesystem::path& source, sqlite3* copy) {
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(copy, "PRAGMA integrity_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0) != nullptr) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
        verdict = sqlite3_errmsg(copy);
    }
    sqlite3_finalize(check);
    if (verdict == "ok") {
        return Status::ok();
    }
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return Status::error(ErrorCode::kDamaged,
                         "No backup was made: " + source.filename().string() +
                             " is damaged (the integrity check found: " + verdict +
                             "); the earlier backups are kept.");
}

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
        std::string pattern = (dir / ".merrivan-restore-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~StagingDir() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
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

std::optional<std::filesystem::path> contactTableFile(const std::filesystem::path& dataDir) {
    Result<std::filesystem::path> found =
        findFileAnyCase(std::string(tables::kContactTableName), {dataDir});
    if (!found) {
        return std::nullopt;
    }
    return found.value();
}

Status copyDatabase(const std::filesystem::path& source, const std::filesystem::path& target,
                    CopyCheck check) {
    Connection from;
    if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return sqliteError(source, from.db, "could not be opened");
    }
    sqlite3_busy_timeout(from.db, kBusyWaitMs);
    std::filesystem::path partial = target;
    partial += ".partial";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    Status status;
    {
        Connection to;
        if (sqlite3_open_v2(partial.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return sqliteError(target, to.db, "could not be written");
        }
        sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
        if (backup == nullptr) {
            status = sqliteError(target, to.db, "could not be written");
        } else {
            int rc = SQLITE_OK;
            // All pages in one step: the copy is one consistent read of the source. A writer
            // that holds the file while committing is waited for by the busy timeout.
            while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_OK) {
            }
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                status = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                             ? Status::error(ErrorCode::kBusy, source.filename().string() +
                                                                   " is in use by another program.")
                             : sqliteError(source, from.db, "could not be read");
            }
        }
        if (status && check == CopyCheck::kMustBeSound) {
            // The pages are copied as they are: a damaged table gives a damaged copy, which must
            // not take the place of a sound backup nor push the oldest sound one out.
            status = soundCopy(source, to.db);
        }
    }
    if (status) {
        std::filesystem::rename(partial, target, ec);
        if (ec) {
            status = Status::error(
                ErrorCode::kIo, target.string() + " could not be written (" + ec.message() + ").");
        }
    }
    if (!status) {
        std::filesystem::remove(partial, ec);
    }
    return status;
}

Status pruneBackups(const std::filesystem::path& backupDir, int keep) {
    static const std::regex kDaily(R"(MERRIVAN-\d{4}-\d{2}-\d{2}\.DB)");
    std::vector<std::filesystem::path> daily;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(backupDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (std::regex_match(it->path().filename().string(), kDaily)) {
            daily.push_back(it->path());
        }
    }
    std::sort(daily.begin(), daily.end());  // the ISO date in the name sorts by age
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
    if (std::filesystem::exists(target, ec)) {
        return std::optional<std::filesystem::path>();
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, "No backup was made: the folder " + dir.string() +
                                                 " could not be made.");
    }
    if (Status copied = copyDatabase(*source, target, CopyCheck::kMustBeSound); !copied) {
        return copied.code() == ErrorCode::kDamaged
                   ? copied
                   : Status::error(copied.code(), "No backup was made: " + copied.message());
    }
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
    if (!target) {
        std::filesystem::create_directories(into.parent_path(), ec);
    }
    if (Status copied = copyDatabase(*source, into, CopyCheck::kMustBeSound); !copied) {
        return copied;
    }
    if (!target) {
        if (Status pruned = pruneBackups(into.parent_path()); !pruned) {
            return pruned;
        }
    }
    return into;
}

Status checkContactTableFile(const std::filesystem::path& file) {
    std::string name = file.string();
    Connection db;
    if (sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return Status::error(ErrorCode::kNotATable, name + " could not be opened.");
    }
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db.db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW && sqlite3_column_text(check, 0) != nullptr) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_ROW) {
        verdict = sqlite3_errmsg(db.db);
        rc = sqlite3_extended_errcode(db.db) & 0xff;
    }
    sqlite3_finalize(check);
    if (rc == SQLITE_NOTADB) {
        return Status::error(ErrorCode::kNotATable,
                             name + " is not a table file (" + verdict + ").");
    }
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return Status::error(ErrorCode::kNotATable,
                             name + " is damaged (the integrity check found: " + verdict + ").");
    }
    return Status::ok();
}

Result<std::optional<std::filesystem::path>> restoreContacts(const std::filesystem::path& dataDir,
                                                             const std::filesystem::path& file,
                                                             const db::Date& today) {
    Result<DirectoryLock> lock = DirectoryLock::takeExclusive(dataDir);
    if (!lock) {
        return lock.status();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return Status::error(ErrorCode::kNotFound, file.string() + " does not exist.");
    }
    if (Status checked = checkContactTableFile(file); !checked) {
        return checked;
    }
    StagingDir staging(dataDir);
    if (staging.path().empty()) {
        return Status::error(ErrorCode::kIo,
                             "No room to restore could be made in " + dataDir.string() + ".");
    }
    std::filesystem::path staged = staging.path() / std::string(tables::kContactTableName);
    if (Status copied = copyDatabase(file, staged); !copied) {
        return copied;
    }
    {
        // The staged copy must be our contact table: the sixteen fields, their types, the key.
        Result<db::Session> session = db::Session::open({staging.path(), staging.path()});
        if (!session) {
            return session.status();
        }
        Result<db::TableDef> def = session->describe(tables::kContactTableName);
        if (!def) {
            return Status::error(ErrorCode::kNotATable,
                                 file.string() + " does not hold Merrivan's contact table.");
        }
        const db::TableDef wanted = tables::contactTable();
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
        Status copied = copyDatabase(*current, *saved);
        if (!copied && copied.code() != ErrorCode::kBusy) {
            // A table SQLite can not read (cut short, damaged at its start) is what a restore is
            // for: it is kept byte for byte. Nothing writes it meanwhile: the directory is ours.
            std::filesystem::copy_file(*current, *saved, ec);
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
    std::filesystem::path destination =
        current.value_or(dataDir / std::string(tables::kContactTableName));
    std::filesystem::path journal = destination;
    journal += "-journal";
    if (std::filesystem::exists(journal, ec)) {
        return Status::error(ErrorCode::kBusy, "MERRIVAN.DB is being written by another program.");
    }
    std::filesystem::rename(staged, destination, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, destination.string() + " could not be replaced (" +
                                                 ec.message() + ").");
    }
    return saved;
}

}  // namespace merrivan::cli

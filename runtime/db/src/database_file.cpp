#include "merrivan/db/database_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "sqlite.h"

namespace merrivan::db {

namespace {

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

Status busy(const std::filesystem::path& file) {
    return Status::error(ErrorCode::kBusy,
                         file.filename().string() + " is in use by another program.");
}

Status sqliteError(const std::filesystem::path& file, sqlite3* db, const std::string& what) {
    int code = db ? sqlite3_errcode(db) : SQLITE_ERROR;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return busy(file);
    }
    return Status::error(ErrorCode::kIo, file.string() + " " + what + " (" +
                                             (db ? sqlite3_errmsg(db) : "out of memory") + ").");
}

// Puts the file's data on disk: the one flush a copy needs before it is renamed into place.
bool flushFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool flushed = ::fsync(fd) == 0;
    return ::close(fd) == 0 && flushed;
}

// SQLite's integrity check of a fresh copy of `source`: ok, or kDamaged naming the source and
// what was found.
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
    return Status::error(ErrorCode::kDamaged, "No backup was made: " + source.filename().string() +
                                                  " is damaged (the integrity check found: " +
                                                  verdict + "); the earlier backups are kept.");
}

}  // namespace

Status copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target,
                        int busyWaitMs, CopyCheck check) {
    Connection from;
    if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return sqliteError(source, from.db, "could not be opened");
    }
    sqlite3_busy_timeout(from.db, busyWaitMs);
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
        // The copy is a new file under a name of its own until it is whole and flushed: it needs
        // no journal and no flush per page (a copy cut short is removed, never renamed).
        sqlite3_exec(to.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                     nullptr);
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
                             ? busy(source)
                             : sqliteError(source, from.db, "could not be read");
            }
        }
        if (status && check == CopyCheck::kMustBeSound) {
            // A damaged copy must not take the place of a sound backup nor push one out.
            status = soundCopy(source, to.db);
        }
    }
    if (status && !flushFile(partial)) {
        status = Status::error(ErrorCode::kIo, target.string() + " could not be written.");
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

Status checkDatabaseFile(const std::filesystem::path& file) {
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

}  // namespace merrivan::db

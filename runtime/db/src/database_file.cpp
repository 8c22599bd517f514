#include "merrivan/db/database_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "check_once.h"
#include "connection_limits.h"
#include "file_publish.h"
#include "sqlite.h"

namespace merrivan::db {

namespace {

using detail::publishNoReplace;
using detail::syncPath;

constexpr const char* kPartialMark = ".partial-";

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

Status busy(const std::filesystem::path& file) {
    return Status::error(ErrorCode::kBusy,
                         file.filename().string() + " is in use by another program.");
}

// The system's reason, as a sentence's middle: "no room left on the disk", "Permission denied".
std::string systemReason(int err) {
    if (err == ENOSPC || err == EDQUOT) {
        return "no room left on the disk";
    }
    return std::generic_category().message(err);
}

Status cannotWrite(const std::filesystem::path& target, const std::string& reason) {
    return Status::error(ErrorCode::kIo,
                         target.string() + " could not be written (" + reason + ").");
}

Status cannotRead(const std::filesystem::path& source, int rc) {
    return Status::error(ErrorCode::kIo,
                         source.string() + " could not be read (" + sqlite3_errstr(rc) + ").");
}

// A failed step of the online backup, put on the file it belongs to: the source (a lock, a read,
// damage) or the target (a full disk, a write).
Status copyFailure(int rc, const std::filesystem::path& source,
                   const std::filesystem::path& target) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return busy(source);
        case SQLITE_FULL:
            return cannotWrite(target, systemReason(ENOSPC));
        case SQLITE_IOERR:
            if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ) {
                return cannotRead(source, rc);
            }
            return cannotWrite(target, sqlite3_errstr(rc));
        case SQLITE_CANTOPEN:
            return cannotWrite(target, sqlite3_errstr(rc));
        default:
            return cannotRead(source, rc);
    }
}

// Opens `file` for writing where that is allowed (a journal a killed program left is then rolled
// back on the first read), else read-only.
int openForReading(const std::filesystem::path& file, sqlite3** db) {
    int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(*db);
        *db = nullptr;
        rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (*db != nullptr) {
        sqlite3_extended_result_codes(*db, 1);
        detail::limitConnection(*db);
    }
    return rc;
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

// Puts `from` at `to`, replacing what is there, or (noReplace) only when nothing is: 0, EEXIST or
// the system's error.
int publish(const std::filesystem::path& from, const std::filesystem::path& to, bool noReplace) {
    if (noReplace) {
        return publishNoReplace(from, to);
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The copy proper, into the empty file `partial`.
Status copyPages(sqlite3* from, const std::filesystem::path& source,
                 const std::filesystem::path& partial, const std::filesystem::path& target,
                 CopyCheck check) {
    Connection to;
    if (int rc = sqlite3_open_v2(partial.c_str(), &to.db, SQLITE_OPEN_READWRITE, nullptr);
        rc != SQLITE_OK) {
        return cannotWrite(target, sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(to.db, 1);
    detail::limitConnection(to.db, detail::Defensive::kOff);
    // The copy is a new file under a name of its own until it is whole and flushed: it needs no
    // journal and no flush per page (a copy cut short is removed, never renamed).
    sqlite3_exec(to.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from, "main");
    if (backup == nullptr) {
        return copyFailure(sqlite3_extended_errcode(to.db), source, target);
    }
    int rc = SQLITE_OK;
    // All pages in one step: the copy is one consistent read of the source. A writer that holds
    // the file while committing is waited for by the busy timeout.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_OK) {
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        return copyFailure(rc, source, target);
    }
    if (check == CopyCheck::kMustBeSound) {
        // A damaged copy must not take the place of a sound backup nor push one out.
        return soundCopy(source, to.db);
    }
    return Status::ok();
}

}  // namespace

Status copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target,
                        int busyWaitMs, CopyCheck check, CopyInto into) {
    Connection from;
    if (int rc = openForReading(source, &from.db); rc != SQLITE_OK) {
        return Status::error(
            ErrorCode::kIo, source.string() + " could not be opened (" + sqlite3_errstr(rc) + ").");
    }
    sqlite3_busy_timeout(from.db, busyWaitMs);
    const std::filesystem::path dir = target.parent_path();
    std::string pattern = (dir / ("." + target.filename().string() + kPartialMark +
                                  std::to_string(::getpid()) + "-XXXXXX"))
                              .string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return cannotWrite(target, systemReason(errno));
    }
    ::close(fd);
    const std::filesystem::path partial = pattern;
    // A sound copy of an unchanged source proves the source sound to whole checks of it that
    // are asked for meanwhile (check_once.h): the copy's pages are the source's.
    std::optional<detail::SourceProof> proof;
    if (check == CopyCheck::kMustBeSound) {
        proof.emplace(source);
    }
    Status status = copyPages(from.db, source, partial, target, check);
    if (status && proof) {
        proof->prove();
    }
    if (status) {
        if (int err = syncPath(partial, O_RDONLY); err != 0) {
            status = cannotWrite(target, systemReason(err));
        }
    }
    if (status) {
        const int err = publish(partial, target, into == CopyInto::kNewFile);
        if (err == EEXIST) {
            status = Status::error(ErrorCode::kConflict, target.string() + " already exists.");
        } else if (err != 0) {
            status = cannotWrite(target, systemReason(err));
        } else if (int synced = syncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
                   synced != 0) {
            // The new name is durable only once the folder is.
            return cannotWrite(target, systemReason(synced));
        }
    }
    if (!status) {
        std::error_code ec;
        std::filesystem::remove(partial, ec);
    }
    return status;
}

void removeDeadCopies(const std::filesystem::path& dir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.rfind(kPartialMark);
        if (name.empty() || name[0] != '.' || mark == std::string::npos) {
            continue;
        }
        const long pid = std::strtol(
            name.c_str() + mark + std::char_traits<char>::length(kPartialMark), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            std::error_code gone;
            std::filesystem::remove(it->path(), gone);
        }
    }
}

Status checkDatabaseFile(const std::filesystem::path& file) {
    std::string name = file.string();
    Connection db;
    if (openForReading(file, &db.db) != SQLITE_OK) {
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
        rc = sqlite3_extended_errcode(db.db);
    }
    sqlite3_finalize(check);
    if ((rc & 0xff) == SQLITE_NOTADB) {
        return Status::error(ErrorCode::kNotATable,
                             name + " is not a table file (" + verdict + ").");
    }
    if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN) {
        // Only a journal that must be rolled back makes reading need a write.
        return Status::error(ErrorCode::kNotATable,
                             name +
                                 " has changes that a program which stopped while writing it "
                                 "left unfinished in " +
                                 file.filename().string() +
                                 "-journal, and they can not be undone here (the file or its "
                                 "folder can not be written).");
    }
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        return Status::error(ErrorCode::kBusy, name + " is in use by another program.");
    }
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return Status::error(ErrorCode::kNotATable,
                             name + " is damaged (the integrity check found: " + verdict + ").");
    }
    return Status::ok();
}

}  // namespace merrivan::db

#include "table_builder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "connection_limits.h"
#include "engine.h"
#include "file_publish.h"
#include "merrivan/db/sql_access.h"
#include "sqlite.h"
#include "statement.h"

namespace merrivan::db::detail {

namespace {

std::string systemReason(int err) {
    return std::generic_category().message(err);
}

Status cannotCreate(const TableFile& file, const std::string& reason) {
    return Status::error(ErrorCode::kIo, file.fileName + " can not be created in " +
                                             file.path.parent_path().string() + ": " + reason +
                                             ".");
}

// ".MERRIVAN.DB.new-" : the temporary files of this table's creations start with it.
std::string tempPrefix(const TableFile& file) {
    return "." + file.fileName + ".new-";
}

// Removes temporary files that creations of this table left when their process was killed.
void removeLeftovers(const TableFile& file) {
    const std::string prefix = tempPrefix(file);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

// Writes the table and its indexes into a new file at `path` through a connection of its own.
Status buildInto(const std::filesystem::path& path, const TableFile& file, const TableDef& def,
                 const std::vector<std::string>& indexedFields) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failed = [&](int code) {
        Status why;
        if ((code & 0xff) == SQLITE_FULL) {
            why = Status::error(ErrorCode::kIo,
                                "There is no room left on the disk for " + file.fileName + ".");
        } else {
            // The system's reason ("Permission denied") where there is one.
            const int err = db ? sqlite3_system_errno(db) : 0;
            why = cannotCreate(file, err  ? systemReason(err)
                                     : db ? sqlite3_errmsg(db)
                                          : sqlite3_errstr(code));
        }
        sqlite3_close_v2(db);
        return why;
    };
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    limitConnection(db);
    std::string sql = "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN; " +
                      createTableSql(quoteIdentifier(file.stem), def) + "; ";
    for (const std::string& field : indexedFields) {
        sql += "CREATE INDEX " + quoteIdentifier(file.stem + " by " + field) + " ON " +
               quoteIdentifier(file.stem) + " (" + quoteIdentifier(field) + "); ";
    }
    sql += "COMMIT;";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    return Status::ok();
}

}  // namespace

Result<Published> buildTableFile(const TableFile& file, const TableDef& def,
                                 const std::vector<std::string>& indexedFields) {
    for (const std::string& field : indexedFields) {
        if (!def.indexOf(field)) {
            return Status::error(ErrorCode::kNotFound,
                                 file.fileName + " has no field \"" + field + "\".");
        }
    }
    removeLeftovers(file);
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path dir = file.path.parent_path();
    const std::filesystem::path temp =
        dir / (tempPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    auto discard = [&] {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        std::filesystem::remove(temp.string() + "-journal", ec);
    };

    discard();  // a file of a dead process that had our pid
    // The file is made here first, so that a folder that can not be written gives the system's
    // own reason ("Permission denied"): SQLite, refused, retries read-only and is left with the
    // retry's "No such file or directory". An empty file is an empty database to SQLite.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return cannotCreate(file, systemReason(errno));
    }
    ::close(fd);
    Status built = buildInto(temp, file, def, indexedFields);
    if (!built) {
        discard();
        return built;
    }
    if (int err = syncPath(temp, O_RDONLY)) {
        discard();
        return cannotCreate(file, systemReason(err));
    }
    int err = 0;
    if (file.emptyLeftover) {
        // What an interrupted creation left at the name: the whole table takes its place in one
        // step.
        err = ::rename(temp.c_str(), file.path.c_str()) == 0 ? 0 : errno;
    } else {
        err = publishNoReplace(temp, file.path);
    }
    if (err == EEXIST) {
        discard();
        return Published::kAlreadyThere;
    }
    if (err != 0) {
        discard();
        return cannotCreate(file, systemReason(err));
    }
    // The new name is durable only once the directory is.
    if ((err = syncPath(dir, O_RDONLY | O_DIRECTORY)) != 0) {
        return cannotCreate(file, systemReason(err));
    }
    return Published::kCreated;
}

}  // namespace merrivan::db::detail

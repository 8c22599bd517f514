#include "merrivan/cli/backups.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <vector>

#include "merrivan/cli/directory_lock.h"
#include "merrivan/cli/leftovers.h"
#include "merrivan/db/database_file.h"
#include "merrivan/db/session.h"
#include "merrivan/find_file.h"
#include "merrivan/tables/tables.h"

namespace merrivan::cli {

namespace {

constexpr int kBusyWait = 5000;  // ms: a writer holding MERRIVAN.DB while it commits
constexpr int kMostCopiesADay = 1000;

// Copies `source` into a new file `dir/STEM.DB`, or STEM-2.DB, STEM-3.DB ... when that is taken
// (by an earlier copy, or by another program's at this very moment): an existing file is never
// replaced.
Result<std::filesystem::path> copyIntoNewFile(const std::filesystem::path& source,
                                              const std::filesystem::path& dir,
                                              const std::string& stem, db::CopyCheck check) {
    for (int n = 1; n <= kMostCopiesADay; ++n) {
        std::filesystem::path candidate =
            dir / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".DB");
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) {
            continue;
        }
        Status copied =
            db::copyDatabaseFile(source, candidate, kBusyWait, check, db::CopyInto::kNewFile);
        if (copied) {
            return candidate;
        }
        if (copied.code() != ErrorCode::kConflict) {
            return copied;
        }
    }
    return Status::error(ErrorCode::kIo, "No free name for a backup is left in " + dir.string() +
                                             " (" + stem + "-" + std::to_string(kMostCopiesADay) +
                                             ".DB is taken).");
}

// A fresh folder inside `dir` (so a rename from it to `dir` is atomic), removed with the object.
// Its name carries the process id, so that a folder left by a killed restore can be told from
// one in use.
class StagingDir {
  public:
    explicit StagingDir(const std::filesystem::path& dir) {
        std::string pattern =
            (dir / (std::string(kRestoreStagingPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
                .string();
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

// The day of a backup's name: "2026-03-01" of MERRIVAN-2026-03-01.DB and of
// MERRIVAN-2026-03-01-2.DB;
// "" for any other file.
std::string backupDay(const std::string& name) {
    static const std::regex kBackup(R"(MERRIVAN-(\d{4}-\d{2}-\d{2})(-\d+)?\.DB)");
    std::smatch m;
    return std::regex_match(name, m, kBackup) ? m[1].str() : std::string();
}

// Why `file` can not be restored when it is not a regular file: a folder, a device or a pipe.
Status notAFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(st)) {
        return Status::error(ErrorCode::kNotFound, file.string() + " does not exist.");
    }
    if (std::filesystem::is_directory(st)) {
        return Status::error(ErrorCode::kNotATable, file.string() + " is a folder, not a backup.");
    }
    return Status::error(ErrorCode::kNotATable,
                         file.string() +
                             " is not a file but a device or a pipe, so it is no "
                             "backup.");
}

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
    std::map<std::string, std::vector<std::filesystem::path>, std::greater<>> byDay;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(backupDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string day = backupDay(it->path().filename().string());
        if (!day.empty()) {
            byDay[day].push_back(it->path());
        }
    }
    std::vector<std::filesystem::path> kept;
    std::vector<std::filesystem::path> old;  // newest first
    int days = 0;
    for (auto& [day, files] : byDay) {
        std::sort(files.begin(), files.end(), std::greater<>());
        auto& into = days++ < keep ? kept : old;
        into.insert(into.end(), files.begin(), files.end());
    }
    if (old.empty()) {
        return Status::ok();
    }
    // The newest sound copy is never removed: when none of the kept days has one, the newest
    // sound one of the older days stays too.
    bool soundKept = std::any_of(kept.begin(), kept.end(), [](const std::filesystem::path& f) {
        return db::checkDatabaseFile(f).isOk();
    });
    for (const std::filesystem::path& file : old) {
        if (!soundKept && db::checkDatabaseFile(file)) {
            soundKept = true;
            continue;
        }
        std::filesystem::remove(file, ec);
        if (ec) {
            return Status::error(ErrorCode::kIo,
                                 "The old backup " + file.string() + " could not be removed.");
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
    // Today's is made once; one that is not sound (cut short by an older program, damaged since)
    // is no backup and is made again.
    if (std::filesystem::exists(target, ec) && db::checkDatabaseFile(target)) {
        return std::optional<std::filesystem::path>();
    }
    db::removeDeadCopies(dir);
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, "No backup was made: the folder " + dir.string() +
                                                 " could not be made.");
    }
    if (Status copied =
            db::copyDatabaseFile(*source, target, kBusyWait, db::CopyCheck::kMustBeSound);
        !copied) {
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
    if (target) {
        if (Status copied =
                db::copyDatabaseFile(*source, *target, kBusyWait, db::CopyCheck::kMustBeSound);
            !copied) {
            return copied;
        }
        return *target;
    }
    std::filesystem::path dir = backupDirectory(dataDir);
    std::error_code ec;
    db::removeDeadCopies(dir);
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Status::error(ErrorCode::kIo, "The folder " + dir.string() + " could not be made.");
    }
    // A backup of its own, beside the day's others: the one taken before today's edits stays.
    Result<std::filesystem::path> made =
        copyIntoNewFile(*source, dir, "MERRIVAN-" + today.iso(), db::CopyCheck::kMustBeSound);
    if (!made) {
        return made;
    }
    if (Status pruned = pruneBackups(dir); !pruned) {
        return pruned;
    }
    return made;
}

Result<std::optional<std::filesystem::path>> restoreContacts(const std::filesystem::path& dataDir,
                                                             const std::filesystem::path& file,
                                                             const db::Date& today) {
    Result<DirectoryLock> lock = DirectoryLock::takeExclusive(dataDir);
    if (!lock) {
        return lock.status();
    }
    // Holding the directory alone, every staging folder left in it is a killed restore's.
    removeRestoreLeftovers(dataDir);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return notAFile(file);
    }
    if (Status checked = db::checkDatabaseFile(file); !checked) {
        return checked;
    }
    StagingDir staging(dataDir);
    if (staging.path().empty()) {
        return Status::error(ErrorCode::kIo,
                             "No room to restore could be made in " + dataDir.string() + ".");
    }
    std::filesystem::path staged = staging.path() / std::string(tables::kContactTableName);
    if (Status copied = db::copyDatabaseFile(file, staged); !copied) {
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
            // A table with things of another program in it is named for what it holds.
            const std::string why = def.status().message();
            const std::string name(tables::kContactTableName);
            if (why.rfind(name + " is not a table of Merrivan's: ", 0) == 0) {
                return Status::error(ErrorCode::kNotATable,
                                     file.string() + why.substr(name.size()));
            }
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
        const std::string stem = "MERRIVAN-" + today.iso() + "-before-restore";
        Result<std::filesystem::path> copied =
            copyIntoNewFile(*current, dir, stem, db::CopyCheck::kAsItIs);
        if (!copied && copied.status().code() != ErrorCode::kBusy) {
            // A table SQLite can not read (cut short, damaged at its start) is what a restore is
            // for: it is kept byte for byte. Nothing writes it meanwhile: the directory is ours.
            for (int n = 1; n <= kMostCopiesADay && !copied; ++n) {
                std::filesystem::path candidate =
                    dir / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".DB");
                if (std::filesystem::copy_file(*current, candidate, ec)) {
                    copied = candidate;
                }
            }
        }
        if (!copied) {
            return Status::error(copied.status().code(),
                                 "The current MERRIVAN.DB could not be backed up, "
                                 "so it was not replaced: " +
                                     copied.status().message());
        }
        saved = copied.value();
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
    const int dirFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return saved;
}

}  // namespace merrivan::cli

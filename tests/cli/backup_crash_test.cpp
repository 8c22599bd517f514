// Backups and restores stopped at a chosen write (a forked child killed by SIGKILL there, or held
// there while another one runs), copies made at the same moment, a full disk under the backup
// folder and a table a killed program left with its journal: every backup on disk stays whole,
// MERRIVAN.DB stays as it was, and what the killed ones left is removed by the next command.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "cli_fixture.h"
#include "merrivan/cli/backups.h"
#include "merrivan/db/database_file.h"
#include "merrivan/testing/sqlite_fault_vfs.h"

namespace merrivan::cli::testing {
namespace {

using merrivan::testing::SqliteFaultVfs;

std::int64_t rowCount(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM MERRIVAN", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        n = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// `n` contacts named PREFIX0, PREFIX1 ...: the table made by the engine, the records put in by
// one transaction.
void addContacts(DataDir& dir, int n, const std::string& prefix = "Company ") {
    dir.add({{{"Company Name", prefix + "first"}}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i < n; ++i) {
        const std::string sql =
            "INSERT INTO MERRIVAN (\"Company Name\", \"Phone Number\", \"Type of Job\", "
            "\"Fax Number\", \"Address Line 1\") VALUES ('" +
            prefix + std::to_string(i) + "', '', '', '', '" + std::string(50, 'a' + i % 26) + "')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The hidden files and folders in `dir` (what a killed copy or restore leaves).
std::vector<std::string> hiddenIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name[0] == '.' && name.rfind(".merrivan-session", 0) != 0) {
            names.push_back(name);
        }
    }
    return names;
}

// A child process that runs `work` with the fault seam on the paths containing `watched`; the
// seam calls `atWrite` at the `nth` write (from 1) to such a path. The child's exit status is
// work's answer (0 for ok).
pid_t startChild(const std::string& watched, int nth, const std::function<void()>& atWrite,
                 const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int writes = 0;
        SqliteFaultVfs::install(watched, [&](const std::string&, sqlite3_int64) {
            if (++writes == nth) {
                atWrite();
            }
            return SQLITE_OK;
        });
        ::_exit(work() ? 0 : 1);
    }
    return pid;
}

// How a child ended: its exit status, or 128 + the signal that stopped it.
int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void signal() const { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
    void await() const {
        char c = 0;
        EXPECT_EQ(::read(fd[0], &c, 1), 1);
    }
};

// A child that deletes every record of the table in `file` and is killed at its first write
// into the file itself: the journal is written and synced first, so the file is left with its
// journal beside it, as an import killed in the middle of its commit leaves MERRIVAN.DB.
pid_t startKilledWriter(const std::filesystem::path& file) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        const std::string name = file.filename().string();
        SqliteFaultVfs::install(name, [name](const std::string& path, sqlite3_int64) {
            if (path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0) {
                ::raise(SIGKILL);
            }
            return SQLITE_OK;
        });
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE; DELETE FROM MERRIVAN", nullptr, nullptr,
                     nullptr);
        ::_exit(0);
    }
    return writer;
}

const db::Date kDay(2026, 3, 10);

// Two desktops starting at once: the first is held in the middle of its copy while the second
// starts its own and is held too; the first then finishes and the second is killed. The day's
// backup is the first one's, whole, and the second's unfinished copy is removed by the next
// command.
TEST(BackupCrash, CopiesMadeAtTheSameMomentNeverShareAFile) {
    DataDir dir;
    addContacts(dir, 400);
    const std::filesystem::path backups = dir.path() / "backups";
    std::filesystem::create_directories(backups);
    Pipe firstHeld, releaseFirst, secondHeld, never;
    auto daily = [&] { return dailyBackup(dir.path(), kDay).isOk(); };
    const pid_t first = startChild(
        ".partial", 2,
        [&] {
            firstHeld.signal();
            releaseFirst.await();
        },
        daily);
    firstHeld.await();
    const pid_t second = startChild(
        ".partial", 2,
        [&] {
            secondHeld.signal();
            never.await();
        },
        daily);
    secondHeld.await();
    releaseFirst.signal();
    EXPECT_EQ(waitFor(first), 0);
    ::kill(second, SIGKILL);
    EXPECT_EQ(waitFor(second), 128 + SIGKILL);

    const std::filesystem::path today = backups / dailyBackupName(kDay);
    EXPECT_TRUE(db::checkDatabaseFile(today)) << db::checkDatabaseFile(today).message();
    EXPECT_EQ(rowCount(today), 400);
    EXPECT_EQ(hiddenIn(backups).size(), 1u);  // the killed one's copy
    EXPECT_EQ(dir.run({"due"}).status, 0);
    EXPECT_TRUE(hiddenIn(backups).empty());
}

// Killed in the middle of its copy, at several moments: no backup file that is not whole, and
// the next start makes the day's backup; a day's backup that is not sound (what an older build
// left) is made again, not kept as the day's.
TEST(BackupCrash, AKilledBackupLeavesNoHalfCopyAndTheNextStartMakesTheDaysBackup) {
    DataDir dir;
    addContacts(dir, 400);
    const std::filesystem::path backups = dir.path() / "backups";
    const std::filesystem::path today = backups / dailyBackupName(kDay);
    for (int nth : {1, 3, 9}) {
        SCOPED_TRACE(nth);
        std::filesystem::remove_all(backups);
        const pid_t child = startChild(
            ".partial", nth, [] { ::raise(SIGKILL); },
            [&] { return dailyBackup(dir.path(), kDay).isOk(); });
        ASSERT_EQ(waitFor(child), 128 + SIGKILL);
        EXPECT_FALSE(std::filesystem::exists(today));
        EXPECT_EQ(hiddenIn(backups).size(), 1u);

        Result<std::optional<std::filesystem::path>> next = dailyBackup(dir.path(), kDay);
        ASSERT_TRUE(next) << next.status().message();
        EXPECT_EQ(next.value(), today);
        EXPECT_EQ(rowCount(today), 400);
        EXPECT_TRUE(hiddenIn(backups).empty());
    }
    const std::string whole = dir.read("backups/" + dailyBackupName(kDay));
    dir.write("backups/" + dailyBackupName(kDay), whole.substr(0, whole.size() / 2));
    Result<std::optional<std::filesystem::path>> again = dailyBackup(dir.path(), kDay);
    ASSERT_TRUE(again) << again.status().message();
    EXPECT_EQ(again.value(), today);
    EXPECT_TRUE(db::checkDatabaseFile(today));
    EXPECT_EQ(rowCount(today), 400);
}

// A restore killed while it stages the backup, and while it saves the current table: MERRIVAN.DB
// is as it was, and the staging folder (a whole copy of the table) does not stay behind.
TEST(BackupCrash, AKilledRestoreLeavesTheTableAndNoStagingFolder) {
    DataDir dir;
    addContacts(dir, 400);
    ASSERT_EQ(dir.run({"backup", "good.DB"}).status, 0);
    addContacts(dir, 5, "Later ");
    const std::string before = dir.read("MERRIVAN.DB");
    for (const char* watched : {".merrivan-restore-", "before-restore"}) {
        SCOPED_TRACE(watched);
        const pid_t child = startChild(
            watched, 2, [] { ::raise(SIGKILL); },
            [&] { return restoreContacts(dir.path(), dir.path() / "good.DB", kDay).isOk(); });
        ASSERT_EQ(waitFor(child), 128 + SIGKILL);
        EXPECT_TRUE(dir.read("MERRIVAN.DB") == before);
        EXPECT_FALSE(hiddenIn(dir.path()).empty() && hiddenIn(dir.path() / "backups").empty());
        EXPECT_EQ(dir.run({"due"}).status, 0);
        EXPECT_TRUE(hiddenIn(dir.path()).empty());
        EXPECT_TRUE(hiddenIn(dir.path() / "backups").empty());
    }
    CommandRun restored = dir.run({"restore", "good.DB"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(rowCount(dir.path() / "MERRIVAN.DB"), 400);
}

// An import killed in the middle of its commit leaves MERRIVAN.DB with its journal: the backup
// rolls the unfinished change back first and copies the table as it was before it.
TEST(BackupCrash, ATableAKilledProgramLeftWithItsJournalIsBackedUpAsItWasBefore) {
    DataDir dir;
    addContacts(dir, 400);
    const std::filesystem::path table = dir.path() / "MERRIVAN.DB";
    const pid_t writer = startKilledWriter(table);
    ASSERT_EQ(waitFor(writer), 128 + SIGKILL);
    std::filesystem::path journal = table;
    journal += "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));

    Result<std::optional<std::filesystem::path>> made = dailyBackup(dir.path(), kDay);
    ASSERT_TRUE(made) << made.status().message();
    ASSERT_TRUE(made.value());
    EXPECT_EQ(rowCount(*made.value()), 400);
    EXPECT_EQ(rowCount(table), 400);
}

// A disk that fills under the backup folder: the message names the backup file and the cause,
// no half copy stays, and the earlier backups are kept.
TEST(BackupCrash, AFullDiskIsNamedAsTheBackupsAndLeavesNothingBehind) {
    DataDir dir;
    addContacts(dir, 400);
    ASSERT_TRUE(dailyBackup(dir.path(), db::Date(2026, 3, 9)));
    SqliteFaultVfs::install(".partial", [](const std::string&, sqlite3_int64 offset) {
        return offset > 8192 ? SQLITE_FULL : SQLITE_OK;
    });
    Result<std::optional<std::filesystem::path>> daily = dailyBackup(dir.path(), kDay);
    CommandRun now = dir.run({"backup"});
    SqliteFaultVfs::uninstall();

    const std::filesystem::path backups = dir.path() / "backups";
    ASSERT_FALSE(daily);
    EXPECT_EQ(daily.status().message(),
              "No backup was made: " + (backups / dailyBackupName(kDay)).string() +
                  " could not be written (no room left on the disk).");
    EXPECT_EQ(now.status, 1);
    EXPECT_EQ(now.err, "merrivan: " + (backups / dailyBackupName(kDay)).string() +
                           " could not be written (no room left on the disk).\n");
    EXPECT_TRUE(hiddenIn(backups).empty());
    EXPECT_EQ(rowCount(backups / "MERRIVAN-2026-03-09.DB"), 400);
    EXPECT_FALSE(std::filesystem::exists(backups / dailyBackupName(kDay)));
}

// A backup given to restore with the journal a killed program left beside it is the table as
// it was before that program's change: it is rolled back and restored, not called damaged.
TEST(BackupCrash, ABackupWithAJournalBesideItIsRestoredAsItWasBefore) {
    DataDir dir;
    addContacts(dir, 400);
    ASSERT_EQ(dir.run({"backup", "copy.DB"}).status, 0);
    addContacts(dir, 5, "Later ");
    ASSERT_EQ(waitFor(startKilledWriter(dir.path() / "copy.DB")), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "copy.DB-journal"));
    CommandRun restored = dir.run({"restore", "copy.DB"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(rowCount(dir.path() / "MERRIVAN.DB"), 400);
}

// An import killed in the middle of its commit over the session's files: the next import rolls
// its change back (the table as it was, then with the new rows), and nothing of the killed one
// stays in the folder.
TEST(BackupCrash, AKilledImportLeavesNothingAfterTheNextCommand) {
    DataDir dir;
    addContacts(dir, 400);
    std::string csv = "Company Name,Phone Number,Type of Job,Fax Number\n";
    for (int i = 0; i < 300; ++i) {
        csv += "Imported " + std::to_string(i) + ",1,Clerk,\n";
    }
    dir.write("new.csv", csv);
    const pid_t import = ::fork();
    if (import == 0) {
        SqliteFaultVfs::install("MERRIVAN.DB", [](const std::string& path, sqlite3_int64) {
            if (path.size() > 11 && path.compare(path.size() - 11, 11, "MERRIVAN.DB") == 0) {
                ::raise(SIGKILL);
            }
            return SQLITE_OK;
        });
        ::_exit(dir.run({"import", "new.csv"}).status);
    }
    ASSERT_EQ(waitFor(import), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "MERRIVAN.DB-journal"));
    dir.write("more.csv", "Company Name,Phone Number,Type of Job,Fax Number\nBolt,2,Clerk,\n");
    CommandRun next = dir.run({"import", "more.csv"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(rowCount(dir.path() / "MERRIVAN.DB"), 401);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string()[0] == '.') {
            left.push_back(entry.path().filename().string());
        }
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

// A super-journal a killed session left names the journals of its commit: it stays while one of
// them is there (SQLite needs it to roll that table back) and goes with the next command after.
TEST(BackupCrash, ASessionsSuperJournalGoesOnceNoJournalNeedsIt) {
    DataDir dir;
    addContacts(dir, 3);
    const std::filesystem::path journal = dir.path() / "MERRIVAN.DB-journal";
    const std::string names =
        (dir.path() / ".merrivan-session-journal").string() + '\0' + journal.string() + '\0';
    dir.write(".merrivan-session-mj0A1B2C3D", names);
    dir.write("MERRIVAN.DB-journal", "");
    EXPECT_EQ(dir.run({"due"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".merrivan-session-mj0A1B2C3D"));
    std::filesystem::remove(journal);
    EXPECT_EQ(dir.run({"due"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".merrivan-session-mj0A1B2C3D"));
}

}  // namespace
}  // namespace merrivan::cli::testing

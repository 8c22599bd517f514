// Backups and restore: consistent copies while another program writes, one a day and 14 kept,
// and a restore that refuses what it must not put in place.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "merrivan/cli/backups.h"
#include "merrivan/cli/directory_lock.h"
#include "merrivan/db/database_file.h"

namespace merrivan::cli::testing {
namespace {

// Runs the backup and restore commands, and the functions dailyBackup, pruneBackups and
// DirectoryLock, on SQLite files in a DataDir made anew for each test. Most results are read back
// with rowCount, which opens the file read-only so that counting can't create it, and gives -1
// when the MERRIVAN table can't be counted, so a missing or broken file does not pass for an empty
// table. Tests step through days by passing dates; a command run without one counts as run on 10
// March 2026, as the names of the saved tables show.
std::int64_t rowCount(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM MERRIVAN", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        n = sqlite3_column_int64(stmt, 0);
    }
    // SQLite hands back a handle even when the open fails, so the close runs on each path; the
    // statement goes first because an unfinalised one would make sqlite3_close refuse.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// Names run from prefix0 to prefix(n-1) without padding, so they compare as text: C10 sorts before
// C5.
std::vector<Fields> contacts(int n, const std::string& prefix = "C") {
    std::vector<Fields> rows;
    for (int i = 0; i < n; ++i) {
        rows.push_back({{"Company Name", prefix + std::to_string(i)}, {"Phone Number", "1"}});
    }
    return rows;
}

TEST(Backup, IsConsistentWhileAnotherConnectionHoldsAWriteTransaction) {
    DataDir dir;
    dir.add(contacts(200));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the changes stay uncommitted while the
    // backup runs. Names compare as text, so C0 to C4, C10 to C49 and C100 to C199 go, 145 in all;
    // 55 remain and the insert makes 56.
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; DELETE FROM MERRIVAN WHERE \"Company Name\" < 'C5';"
                           "INSERT INTO MERRIVAN (\"Company Name\", \"Phone Number\", \"Type of "
                           "Job\", \"Fax Number\") VALUES ('Uncommitted', '', '', '');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    CommandRun made = dir.run({"backup", "copy.DB"});
    EXPECT_EQ(made.status, 0) << made.err;
    // The writer commits after the copy is made; a read lock the backup had left on the table
    // could make this fail as busy.
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);

    EXPECT_TRUE(db::checkDatabaseFile(dir.path() / "copy.DB"));
    EXPECT_EQ(rowCount(dir.path() / "copy.DB"), 200);  // the table as it was before the writer
    EXPECT_LT(rowCount(dir.path() / "MERRIVAN.DB"), 200);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "copy.DB.partial"));
}

TEST(Backup, OneADayAndTheNewestFourteenKept) {
    DataDir dir;
    std::filesystem::path backups = dir.path() / "backups";
    // No table yet: nothing to back up, and nothing made.
    Result<std::optional<std::filesystem::path>> none =
        dailyBackup(dir.path(), db::Date(2026, 3, 1));
    ASSERT_TRUE(none);
    // An empty value in a successful result means there was nothing to do, which a caller must
    // tell apart from an error.
    EXPECT_FALSE(none.value());
    EXPECT_FALSE(std::filesystem::exists(backups));

    dir.add(contacts(3));
    std::filesystem::create_directories(backups);
    std::ofstream(backups / "notes.txt") << "mine";
    for (int day = 1; day <= 20; ++day) {
        Result<std::optional<std::filesystem::path>> made =
            dailyBackup(dir.path(), db::Date(2026, 3, day));
        ASSERT_TRUE(made) << made.status().message();
        EXPECT_EQ(made.value(), backups / dailyBackupName(db::Date(2026, 3, day)));
    }
    // The table now holds four contacts, so a count of three in the day's backup further down
    // shows that the second call did not rewrite it.
    dir.add(contacts(1, "Later"));
    Result<std::optional<std::filesystem::path>> again =
        dailyBackup(dir.path(), db::Date(2026, 3, 20));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.value());  // today's is there: not made twice
    EXPECT_EQ(rowCount(backups / "MERRIVAN-2026-03-20.DB"), 3);

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(backups)) {
        names.insert(entry.path().filename().string());
    }
    // Twenty days less the fourteen kept drops 1 to 6 March; 7 to 20 March and notes.txt make 15.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(names.count("notes.txt"), 1u);
    EXPECT_EQ(names.count("MERRIVAN-2026-03-06.DB"), 0u);
    EXPECT_EQ(names.count("MERRIVAN-2026-03-07.DB"), 1u);

    // On demand: a backup of its own beside today's, which keeps the table as it was before.
    for (const char* name : {"MERRIVAN-2026-03-20-2.DB", "MERRIVAN-2026-03-20-3.DB"}) {
        // A backup asked for by command takes the next free number for its day, where dailyBackup
        // would leave the day alone.
        CommandRun now = dir.run({"backup"}, db::Date(2026, 3, 20));
        EXPECT_EQ(now.status, 0) << now.err;
        EXPECT_EQ(now.out, "Backed up MERRIVAN.DB to " + (backups / name).string() + ".\n");
        EXPECT_EQ(rowCount(backups / name), 4);
    }
    EXPECT_EQ(rowCount(backups / "MERRIVAN-2026-03-20.DB"), 3);
    // A day's backups go together: the newest fourteen days are kept, whatever their number.
    ASSERT_TRUE(dailyBackup(dir.path(), db::Date(2026, 3, 21)));
    // Before pruning there are 17 backup files: 7 to 20 March, the two numbered ones and 21 March.
    // Keeping fourteen files would drop 8 and 9 March as well; keeping fourteen days drops 7 March
    // alone.
    EXPECT_FALSE(std::filesystem::exists(backups / "MERRIVAN-2026-03-07.DB"));
    EXPECT_TRUE(std::filesystem::exists(backups / "MERRIVAN-2026-03-08.DB"));
    EXPECT_TRUE(std::filesystem::exists(backups / "MERRIVAN-2026-03-20-3.DB"));
}

TEST(Backup, AFailureIsASentence) {
    DataDir dir;
    dir.add(contacts(1));
    // A plain file with the folder's name makes creating the folder fail whatever the user's
    // rights, so the test holds for root too.
    std::ofstream(dir.path() / "backups") << "a file where the folder goes";
    Result<std::optional<std::filesystem::path>> made =
        dailyBackup(dir.path(), db::Date(2026, 3, 1));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.status().message(), "No backup was made: the folder " +
                                           (dir.path() / "backups").string() +
                                           " could not be made.");
    DataDir empty;
    CommandRun run = empty.run({"backup"});
    // With no table the command fails with status 1, although dailyBackup answers the same state
    // with an empty success.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "merrivan: There is no contact table MERRIVAN.DB in " +
                           empty.path().string() + " to back up.\n");
}

// A damaged table gives a damaged copy: it must neither push the oldest sound backup out nor
// take the place of today's.
TEST(Backup, ADamagedTableIsNotBackedUpAndTheEarlierBackupsStay) {
    DataDir dir;
    dir.add(contacts(300));
    const std::filesystem::path backups = dir.path() / "backups";
    // Fills the folder to the limit, so that one more day's backup would push 1 March out.
    for (int day = 1; day <= kBackupsKept; ++day) {
        ASSERT_TRUE(dailyBackup(dir.path(), db::Date(2026, 3, day)));
    }
    ASSERT_EQ(dir.run({"backup"}, db::Date(2026, 3, 14)).status, 0);
    const std::string sound = dir.read("backups/MERRIVAN-2026-03-14.DB");
    std::string damaged = dir.read("MERRIVAN.DB");
    // The overwritten 1900 bytes lie near the end, so the file header stays intact and the damage
    // shows up in the integrity check rather than on opening. The subtraction is unsigned and
    // needs a file of more than 2000 bytes, which 300 contacts give.
    for (std::size_t i = damaged.size() - 2000; i < damaged.size() - 100; ++i) {
        damaged[i] = '\x5a';
    }
    dir.write("MERRIVAN.DB", damaged);

    // The text ends where SQLite's own findings begin, since their wording is not fixed here; the
    // checks compare just this much of the message.
    const std::string refusal =
        "No backup was made: MERRIVAN.DB is damaged (the integrity check found: ";
    Result<std::optional<std::filesystem::path>> daily =
        dailyBackup(dir.path(), db::Date(2026, 3, 15));
    ASSERT_FALSE(daily);
    EXPECT_EQ(daily.status().code(), ErrorCode::kDamaged);
    EXPECT_EQ(daily.status().message().substr(0, refusal.size()), refusal);
    CommandRun now = dir.run({"backup"}, db::Date(2026, 3, 14));
    EXPECT_EQ(now.status, 1);
    EXPECT_EQ(now.err.substr(0, 10 + refusal.size()), "merrivan: " + refusal);

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(backups)) {
        names.insert(entry.path().filename().string());
    }
    // The fourteen dailies and the numbered copy of 14 March: neither refused attempt added a file
    // or pruned one.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kBackupsKept) + 1);  // and 03-14-2
    EXPECT_EQ(names.count("MERRIVAN-2026-03-01.DB"), 1u);
    EXPECT_EQ(names.count("MERRIVAN-2026-03-15.DB"), 0u);
    EXPECT_TRUE(dir.read("backups/MERRIVAN-2026-03-14.DB") == sound);
    EXPECT_EQ(dir.read("MERRIVAN.DB"), damaged);
}

// Pruning never takes the newest sound copy away, even when it is older than the days kept.
TEST(Backup, PruningKeepsTheNewestSoundCopy) {
    DataDir dir;
    dir.add(contacts(3));
    ASSERT_TRUE(dailyBackup(dir.path(), db::Date(2026, 3, 1)));
    ASSERT_TRUE(dailyBackup(dir.path(), db::Date(2026, 3, 2)));
    for (const char* name : {"MERRIVAN-2026-03-03.DB", "MERRIVAN-2026-03-04.DB"}) {
        dir.write(std::string("backups/") + name, "cut short");
    }
    // Two days are to be kept, and 3 and 4 March are the newest but are not databases. 2 March
    // holds the newest sound copy and survives outside the count; 1 March has no such claim and
    // goes.
    ASSERT_TRUE(pruneBackups(dir.path() / "backups", 2));
    const std::filesystem::path backups = dir.path() / "backups";
    EXPECT_FALSE(std::filesystem::exists(backups / "MERRIVAN-2026-03-01.DB"));
    EXPECT_EQ(rowCount(backups / "MERRIVAN-2026-03-02.DB"), 3);
    EXPECT_TRUE(std::filesystem::exists(backups / "MERRIVAN-2026-03-04.DB"));
}

TEST(Restore, PutsABackupBackAfterSavingTheCurrentTable) {
    DataDir dir;
    dir.add(contacts(5));
    ASSERT_EQ(dir.run({"backup", "five.DB"}).status, 0);
    dir.add(contacts(3, "Extra"));
    CommandRun restored = dir.run({"restore", "five.DB"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    std::filesystem::path saved = dir.path() / "backups" / "MERRIVAN-2026-03-10-before-restore.DB";
    EXPECT_EQ(restored.out, "Restored MERRIVAN.DB from " + (dir.path() / "five.DB").string() +
                                "; the table it replaced is in " + saved.string() + ".\n");
    EXPECT_EQ(dir.contacts().size(), 5u);
    EXPECT_EQ(rowCount(saved), 8);
    ASSERT_EQ(dir.run({"restore", "five.DB"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "backups" /
                                        "MERRIVAN-2026-03-10-before-restore-2.DB"));
}

// What a restore is for: a table SQLite can no longer read is replaced, and kept as it was.
TEST(Restore, ReplacesATableThatCanNotBeReadAndKeepsItsBytes) {
    DataDir dir;
    dir.add(contacts(300));
    ASSERT_EQ(dir.run({"backup", "good.DB"}).status, 0);
    const std::string good = dir.read("MERRIVAN.DB");
    // Counts the rounds to pick the expected name: the first restore saves without a suffix, the
    // second, on the same day, with -2.
    int n = 0;
    for (const std::string& broken :
         {good.substr(0, good.size() / 3), std::string("not a table\n")}) {
        SCOPED_TRACE(broken.size());
        dir.write("MERRIVAN.DB", broken);
        CommandRun restored = dir.run({"restore", "good.DB"});
        EXPECT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(dir.contacts().size(), 300u);
        const std::string saved =
            "backups/MERRIVAN-2026-03-10-before-restore" + std::string(n++ ? "-2" : "") + ".DB";
        // Compared as bytes, because a row count can't vouch for a file that SQLite is unable to
        // read.
        EXPECT_TRUE(dir.read(saved) == broken) << saved;
    }
}

TEST(Restore, RefusesWhatIsNotASoundContactTableAndLeavesTheTableAlone) {
    DataDir dir;
    dir.add(contacts(300));
    ASSERT_EQ(dir.run({"backup", "good.DB"}).status, 0);
    const std::string good = dir.read("good.DB");
    std::string damaged = good;
    for (std::size_t i = damaged.size() - 2000; i < damaged.size() - 100; ++i) {
        damaged[i] = '\x5a';  // records of the last page of the table's B-tree
    }
    dir.write("damaged.DB", damaged);
    dir.write("text.DB", "Company Name,Phone Number\n");
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir.path() / "other.DB").c_str(), &db);
        // The table name is right and the single field is not, so a check of the name alone would
        // let it through.
        sqlite3_exec(db, "CREATE TABLE MERRIVAN (\"Company Name\" VARCHAR(60))", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        db = nullptr;
        // Starts from a sound backup so that the trigger is the one thing wrong; on a restored
        // table it would empty the contacts at the first update.
        std::filesystem::copy_file(dir.path() / "good.DB", dir.path() / "trigger.DB");
        sqlite3_open((dir.path() / "trigger.DB").c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TRIGGER wipe AFTER UPDATE ON MERRIVAN BEGIN DELETE FROM MERRIVAN; "
                     "END",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
        sqlite3_open((dir.path() / "report.DB").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE MVREPORT (x VARCHAR(3))", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::create_directory(dir.path() / "folder.DB");
    // Opening a pipe for reading normally waits until a writer comes, so the restore has to judge
    // the file's type first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.DB").c_str(), 0600), 0);
    const std::string before = dir.read("MERRIVAN.DB");
    struct Case {
        const char* file;
        std::string err;
    };
    const std::string p = dir.path().string() + "/";
    const std::string left = " MERRIVAN.DB was left as it was.\n";
    for (const Case& c : std::vector<Case>{
             {"damaged.DB",
              "merrivan: " + p + "damaged.DB is damaged (the integrity check found: "},
             {"text.DB",
              "merrivan: " + p + "text.DB is not a table file (file is not a database)." + left},
             {"other.DB", "merrivan: " + p +
                              "other.DB holds a table named MERRIVAN whose fields "
                              "are not the contact table's sixteen." +
                              left},
             {"trigger.DB",
              "merrivan: " + p +
                  "trigger.DB is not a table of Merrivan's: it holds the trigger \"wipe\", which "
                  "Merrivan does not make; the file is left as it is." +
                  left},
             {"report.DB",
              "merrivan: " + p + "report.DB does not hold Merrivan's contact table." + left},
             {"missing.DB", "merrivan: " + p + "missing.DB does not exist." + left},
             {"folder.DB", "merrivan: " + p + "folder.DB is a folder, not a backup." + left},
             {"pipe.DB", "merrivan: " + p +
                             "pipe.DB is not a file but a device or a pipe, so it is no backup." +
                             left},
             {"/dev/null",
              "merrivan: /dev/null is not a file but a device or a pipe, so it is no backup." +
                  left},
         }) {
        SCOPED_TRACE(c.file);
        CommandRun run = dir.run({"restore", c.file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_TRUE(dir.read("MERRIVAN.DB") == before);
    }
    // The current table is saved into backups once the given file has passed its checks, so a
    // refusal makes no folder; good.DB went to a name of its own and made none either.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "backups"));
}

// "-" is standard output for backup and standard input for restore: a backup piped into another
// directory's restore puts the same contacts there; what is no table is refused from a pipe too.
TEST(Restore, ABackupThroughStandardOutputAndInputIsTheSameTable) {
    DataDir from;
    from.add({{{"Company Name", "Acme"}}, {{"Company Name", "Beta"}}});
    CommandRun backup = from.run({"backup", "-"});
    ASSERT_EQ(backup.status, 0) << backup.err;
    // The length is spelled out because the 16-byte header ends in a NUL, where a plain C string
    // would stop. Searching backwards from position 0 tests for a prefix.
    EXPECT_EQ(backup.out.rfind(std::string("SQLite format 3\0", 16), 0), 0u);
    EXPECT_EQ(backup.err, "");

    DataDir to;
    to.add({{{"Company Name", "Other"}}});
    CommandRun restored = to.runWithInput({"restore", "-"}, backup.out);
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out.rfind("Restored MERRIVAN.DB from standard input; the table it replaced "
                                 "is in ",
                                 0),
              0u)
        << restored.out;
    std::vector<ContactRow> rows = to.contacts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(textOf(rows[0], contact::kCompanyName), "Acme");

    CommandRun junk = to.runWithInput({"restore", "-"}, "no table at all");
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("MERRIVAN.DB was left as it was."), std::string::npos) << junk.err;
    EXPECT_EQ(to.contacts().size(), 2u);
}

TEST(Restore, IsRefusedWhileTheDesktopHoldsTheDirectory) {
    DataDir dir;
    dir.add(contacts(2));
    ASSERT_EQ(dir.run({"backup", "two.DB"}).status, 0);
    {
        // The inner block limits the holds: both shared locks are let go at its closing brace, and
        // the exclusive lock below could not be taken before that.
        Result<DirectoryLock> desktop = DirectoryLock::holdShared(dir.path());
        ASSERT_TRUE(desktop);
        Result<DirectoryLock> second = DirectoryLock::holdShared(dir.path());
        EXPECT_TRUE(second);  // two desktops on one directory may share it
        // The command runs inside this same process, so the lock has to conflict between two
        // holders even when they share a process.
        CommandRun refused = dir.run({"restore", "two.DB"});
        EXPECT_EQ(refused.status, 1);
        // The holder here is this test program, named as any other program is.
        EXPECT_EQ(refused.err, "merrivan: Merrivan has " + dir.path().string() +
                                   " open (cli_test (process " + std::to_string(::getpid()) +
                                   ")); close it first. MERRIVAN.DB was left as it was.\n");
        // While a restore runs, a desktop does not start on the directory.
    }
    Result<DirectoryLock> restoring = DirectoryLock::takeExclusive(dir.path());
    ASSERT_TRUE(restoring);
    // The exclusion works both ways: with the exclusive lock held, a shared hold comes back as
    // kBusy instead of waiting for a release that this thread could not give.
    Result<DirectoryLock> desktop = DirectoryLock::holdShared(dir.path());
    ASSERT_FALSE(desktop);
    EXPECT_EQ(desktop.status().code(), ErrorCode::kBusy);
}

}  // namespace
}  // namespace merrivan::cli::testing

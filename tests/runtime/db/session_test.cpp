// Table files: names and aliases, the stored schema, foreign and damaged files, transactions.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/db/transaction.h"

namespace merrivan::db {
namespace {

using merrivan::testing::DbTest;
using merrivan::testing::readFile;
using merrivan::testing::writeFile;

// The schema text and a query's rows as plain SQLite (any tool) sees them.
std::string rawQuery(const std::filesystem::path& file, const std::string& sql) {
    // Result codes are dropped on purpose of the callers' reading: a file SQLite cannot read
    // yields an empty string, which sqliteCheck() below reports as "unreadable".
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so looking at a file neither changes it nor
    // makes a missing one appear.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** v, char**) {
            // Runs once per result row: columns are joined by commas, SQL NULL is spelled NULL,
            // and a newline ends the row. A blank string and a NULL therefore look different in
            // the expected texts.
            auto* s = static_cast<std::string*>(o);
            for (int i = 0; i < n; ++i) {
                *s += (i ? "," : "") + std::string(v[i] ? v[i] : "NULL");
            }
            *s += "\n";
            // Any other value would make sqlite3_exec stop after this row.
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

TEST_F(DbTest, NamesResolveWithOrWithoutDbInAnyCaseAndThroughAliases) {
    create("SEEKBOX.DB", {{"Value", "A30"}, {"FieldName", "A30"}});
    create(":PRIV:ANSWER.DB", {{"X", "N"}});
    EXPECT_TRUE(std::filesystem::exists(workPath("SEEKBOX.DB")));
    EXPECT_TRUE(std::filesystem::exists(privPath("ANSWER.DB")));
    for (const char* name :
         {"SEEKBOX.DB", "seekbox", "SeekBox.db", ":WORK:seekbox", ":work:SEEKBOX.DB"}) {
        EXPECT_TRUE(session().exists(name)) << name;
        EXPECT_TRUE(session().describe(name)) << name;
    }
    EXPECT_FALSE(session().exists("ANSWER"));
    EXPECT_TRUE(session().exists(":PRIV:answer"));
    EXPECT_FALSE(session().exists("MERRIVAN"));
    auto missing = session().open("MERRIVAN");
    EXPECT_EQ(missing.status().code(), ErrorCode::kNotFound);
    EXPECT_EQ(missing.status().message(), "MERRIVAN.DB does not exist.");

    // Names that would reach outside the directory, or an unknown alias, name no table.
    for (const char* bad :
         {"", ".DB", "../SEEKBOX", "sub/SEEKBOX", ":HOME:SEEKBOX", ":PRIV", ".."}) {
        EXPECT_FALSE(session().exists(bad)) << bad;
        EXPECT_EQ(session().create(bad, makeTableDef({{"X", "N"}}).value()).code(),
                  ErrorCode::kInvalidValue)
            << bad;
    }
    // Create never replaces a file.
    Status again = session().create("seekbox", makeTableDef({{"X", "N"}}).value());
    EXPECT_EQ(again.message(), "SEEKBOX.DB already exists.");
}

TEST_F(DbTest, TheFileIsPlainSqliteWithTheFieldNamesAndTheKey) {
    create("MERRIVAN.DB",
           {{"Company Name", "A60"},
            {"Phone Number", "A15"},
            {"Contact Date", "D"},
            {"ThisRecNum", "N"},
            {"Which", "S"}},
           2);
    // The second row is blank throughout. Its key fields are NOT NULL and are stored as '', while
    // the three fields outside the key become NULL.
    insertRows("MERRIVAN", {{"Acme", "555", "3/1/1993", "1", "21"}, {"", "", "", "", ""}});
    EXPECT_EQ(rawQuery(workPath("MERRIVAN.DB"), "SELECT sql FROM sqlite_schema"),
              "CREATE TABLE \"MERRIVAN\" (\"Company Name\" VARCHAR(60) COLLATE NOCASE NOT NULL "
              "DEFAULT '', \"Phone Number\" VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '', "
              "\"Contact Date\" DATE, "
              "\"ThisRecNum\" REAL, \"Which\" SMALLINT, PRIMARY KEY (\"Company Name\", "
              "\"Phone Number\")) WITHOUT ROWID\n");
    // The blank row was inserted last but comes out first, since a WITHOUT ROWID table is stored
    // in primary key order. The other row shows the conversions: "3/1/1993" is stored as
    // 1993-03-01, "1" as the real 1.0 and "21" as an integer.
    EXPECT_EQ(rawQuery(workPath("MERRIVAN.DB"),
                       "SELECT \"Company Name\", \"Contact Date\", \"ThisRecNum\", \"Which\", "
                       "typeof(\"Which\") FROM MERRIVAN"),
              ",NULL,NULL,NULL,null\nAcme,1993-03-01,1.0,21,integer\n");
    // The rollback journal is part of what the tests rely on: those further down look for a
    // "-journal" file beside the table, which SQLite's WAL mode would not make.
    EXPECT_EQ(rawQuery(workPath("MERRIVAN.DB"), "PRAGMA journal_mode"), "delete\n");
    // The structure reads back as it was made.
    auto def = session().describe("merrivan");
    // def is dereferenced below, so a failed describe() has to end the test here.
    ASSERT_TRUE(def);
    EXPECT_EQ(def->keyFieldCount, 2);
    EXPECT_EQ(def->fields[0].name, "Company Name");
    EXPECT_EQ(def->fields[0].type.code(), "A60");
    EXPECT_EQ(def->fields[2].type.code(), "D");
    EXPECT_EQ(def->fields[4].type.code(), "S");
}

// A table of 3000 records written by plain SQLite, as bytes, and its page size.
std::string realTableBytes(const std::filesystem::path& at, int& pageSize) {
    sqlite3* db = nullptr;
    sqlite3_open(at.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE MERRIVAN (\"Company Name\" VARCHAR(60) NOT NULL DEFAULT '', "
                 "\"City\" VARCHAR(20), PRIMARY KEY (\"Company Name\")) WITHOUT ROWID;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO MERRIVAN SELECT printf('Company %05d', i), 'Springfield' FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = readFile(at);
    // SQLite's header stores the page size at offset 16 as two bytes, high byte first: 0x10 0x00
    // gives 4096. The casts matter where char is signed, because a byte of 0x80 or more would
    // otherwise be widened to a negative number.
    pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return bytes;
}

// What plain SQLite's check (`pragma`: quick_check or integrity_check) says of a file: "ok" when
// it holds together.
std::string sqliteCheck(const std::filesystem::path& file, const char* pragma = "integrity_check") {
    // The (1) limits the check to one reported problem, so the answer stays short however badly
    // the file is damaged.
    const std::string out = rawQuery(file, std::string("PRAGMA ") + pragma + "(1)");
    // rawQuery() ends each row with a newline; cutting it turns "ok\n" into "ok", which callers
    // compare with. No row at all means SQLite could not run the check on the file.
    return out.empty() ? "unreadable" : out.substr(0, out.size() - 1);
}

TEST_F(DbTest, ADamagedFileOrOneThatIsNotATableIsRefusedByNameAndNeverWritten) {
    int page = 0;
    const std::string good = realTableBytes(workPath("good.sqlite"), page);
    ASSERT_GT(good.size(), static_cast<std::size_t>(page) * 8);
    auto flipped = [&](std::initializer_list<std::size_t> pages) {
        std::string b = good;
        for (std::size_t p : pages) {
            for (std::size_t i = 0; i < 64; ++i) {
                b[(p - 1) * static_cast<std::size_t>(page) + 8 + i] ^= '\xff';
            }
        }
        return b;
    };
    // Each step through a connection of its own (a changed schema is read by the next one).
    auto runSteps = [&](const char* what, std::initializer_list<std::string> steps) {
        std::filesystem::remove(workPath(what));
        for (const std::string& sql : steps) {
            sqlite3* db = nullptr;
            sqlite3_open(workPath(what).c_str(), &db);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            sqlite3_close(db);
        }
        return readFile(workPath(what));
    };
    auto run = [&](const char* what, const std::string& sql) { return runSteps(what, {sql}); };
    const std::string ours =
        "CREATE TABLE MERRIVAN (\"Company Name\" VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '', "
        "\"City\" VARCHAR(20) COLLATE NOCASE, PRIMARY KEY (\"Company Name\")) WITHOUT ROWID;"
        "INSERT INTO MERRIVAN VALUES ('apple', 'b'), ('Banana', 'a'), ('cherry', 'c');";
    // Damage only the whole check sees: the pages hold together, their contents do not.
    const std::string indexMissesARecord = runSteps(
        "index.sqlite",
        {ours + "CREATE INDEX \"MERRIVAN by City\" ON MERRIVAN (\"City\");"
                "CREATE TABLE saved AS SELECT * FROM sqlite_schema WHERE type = 'index';"
                "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE type = 'index';",
         "INSERT INTO MERRIVAN VALUES ('date', 'd');",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema SELECT * FROM saved;"
         "PRAGMA writable_schema = OFF; DROP TABLE saved;"});
    const std::string keysOutOfOrder =
        runSteps("order.sqlite", {ours,
                                  "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                                  "replace(sql, ' COLLATE NOCASE', '') WHERE name = 'MERRIVAN';"});
    const std::string damaged =
        "MERRIVAN.DB is damaged, so Merrivan will not use it; the file is left as it is. Close "
        "Merrivan and copy MERRIVAN.DB back from your backup, as READ.ME says under \"Where your "
        "data lives, and backing it up\".";
    const std::string notATable = "MERRIVAN.DB is not a table.";
    struct Case {
        const char* what;
        std::string bytes;
        ErrorCode code;
        bool sqliteSaysDamaged;
        bool quickCheckPassesIt = false;
    };
    const Case cases[] = {
        {"truncated in the middle of a page", good.substr(0, good.size() / 2 + 100),
         ErrorCode::kDamaged, true},
        {"truncated to its first page", good.substr(0, static_cast<std::size_t>(page)),
         ErrorCode::kDamaged, true},
        {"bit-flipped pages", flipped({2, 3, good.size() / static_cast<std::size_t>(page)}),
         ErrorCode::kDamaged, true},
        {"a damaged header page", std::string("SQLite format 3\0", 16) + std::string(2000, '\x7f'),
         ErrorCode::kDamaged, true},
        {"a text file", std::string("This is my letter to the world\n") + std::string(5000, 'x'),
         ErrorCode::kNotATable, true},
        {"another program's SQLite file",
         run("foreign.sqlite", "CREATE TABLE other(x); INSERT INTO other VALUES (1);"),
         ErrorCode::kNotATable, false},
        {"columns of other kinds", run("wrong.sqlite", "CREATE TABLE MERRIVAN(a BLOB, b);"),
         ErrorCode::kNotATable, false},
        {"a NOT NULL of another program's",
         run("notnull.sqlite", "CREATE TABLE MERRIVAN(\"Company Name\" VARCHAR(60) NOT NULL);"),
         ErrorCode::kNotATable, false},
        {"an index that misses a record", indexMissesARecord, ErrorCode::kDamaged, true, true},
        {"keys out of their order", keysOutOfOrder, ErrorCode::kDamaged, true, true},
    };
    // A read-only session reads while the whole check runs beside it: the reading fails (at its
    // start or after its last row), and so does every other use.
    auto readOnlyReading = [&]() -> Status {
        db::SessionPaths paths{workPath(""), privPath("")};
        paths.readOnly = true;
        auto readOnly = db::Session::open(paths);
        if (!readOnly) {
            return readOnly.status();
        }
        auto scope = db::SqlScope::open(readOnly.value(), {"MERRIVAN"});
        if (!scope) {
            return scope.status();
        }
        Status read = scope->forEachRow("SELECT * FROM " + scope->sqlName(0), {}, {},
                                        [](auto&) { return Status::ok(); });
        EXPECT_EQ(readOnly->open("MERRIVAN").status().code(), read.code());
        return read;
    };
    for (const Case& c : cases) {
        writeFile(workPath("MERRIVAN.DB"), c.bytes);
        Status read = readOnlyReading();
        EXPECT_EQ(read.code(), c.code) << c.what << ": " << read.message();
        // The fixture is what it claims: plain SQLite finds the damage too (or none).
        EXPECT_EQ(sqliteCheck(workPath("MERRIVAN.DB")) != "ok", c.sqliteSaysDamaged) << c.what;
        if (c.quickCheckPassesIt) {
            EXPECT_EQ(sqliteCheck(workPath("MERRIVAN.DB"), "quick_check"), "ok") << c.what;
        }
        EXPECT_TRUE(session().exists("MERRIVAN")) << c.what;
        const std::string refusal = c.code == ErrorCode::kDamaged ? damaged : notATable;
        {
            // A session that writes reads beside the whole check as well: a cursor opens on
            // what can be read, but its first write waits for the check and is refused.
            auto cursor = session().open("MERRIVAN");
            Status first = cursor.status();
            if (cursor) {
                ASSERT_TRUE(cursor->edit()) << c.what;
                first = cursor->deleteRecord();
                ASSERT_FALSE(first) << c.what;
                Status inserted = cursor->insertRecord();
                if (inserted) {
                    inserted = cursor->setText("City", "x");
                }
                if (inserted) {
                    inserted = cursor->post();
                }
                EXPECT_EQ(inserted.code(), c.code) << c.what << ": " << inserted.message();
                cursor->cancelEdits();
                auto transaction = session().transaction();
                EXPECT_EQ(transaction.status().code(), c.code) << c.what;
            }
            EXPECT_EQ(first.code(), c.code) << c.what << ": " << first.message();
            EXPECT_EQ(first.message(), refusal) << c.what;
        }
        if (auto described = session().describe("merrivan.db"); !described) {
            EXPECT_EQ(described.status().code(), c.code) << c.what;
        }
        EXPECT_FALSE(session().create("MERRIVAN.DB", makeTableDef({{"X", "N"}}).value()));
        EXPECT_FALSE(session().empty("MERRIVAN"));
        EXPECT_FALSE(session().transaction() && session().sort("MERRIVAN", {"City"}));
        EXPECT_EQ(readFile(workPath("MERRIVAN.DB")), c.bytes) << c.what;
        EXPECT_FALSE(std::filesystem::exists(workPath("MERRIVAN.DB-journal"))) << c.what;
    }
    // The undamaged original opens.
    writeFile(workPath("MERRIVAN.DB"), good);
    EXPECT_TRUE(readOnlyReading());
    auto c = session().open("MERRIVAN");
    ASSERT_TRUE(c) << c.status().message();
    EXPECT_EQ(c->recordCount(), 3000);
}

// Both kinds of session keep a stamp of a table's bytes once its whole check passed, and open the
// same bytes again on the stamp; a byte changed afterwards, in a way only the whole check finds,
// is refused by either, and the file is left as it is.
TEST_F(DbTest, AStampedTableWithOneByteChangedIsStillRefusedAsDamaged) {
    create("MERRIVAN.DB", {{"Company Name", "A60"}, {"City", "A20"}}, 1);
    ASSERT_TRUE(session().createIndex("MERRIVAN", "City"));
    insertRows("MERRIVAN", {{"Acme", "Springfield"}});
    merrivan::testing::TempDir stamps("merrivan-db-stamps");
    auto use = [&](bool readOnly) -> Status {
        db::SessionPaths paths{workPath(""), privPath("")};
        paths.readOnly = readOnly;
        paths.checkStamps = stamps.path();
        auto s = db::Session::open(paths);
        if (!s) {
            return s.status();
        }
        auto scope = db::SqlScope::open(s.value(), {"MERRIVAN"});
        if (!scope) {
            return scope.status();
        }
        Status read = scope->forEachRow("SELECT * FROM " + scope->sqlName(0), {}, {},
                                        [](auto&) { return Status::ok(); });
        if (!read) {
            return read;
        }
        return s->open("MERRIVAN").status();
    };
    for (bool readOnly : {false, true, false, true}) {
        Status used = use(readOnly);
        EXPECT_TRUE(used) << (readOnly ? "read-only: " : "read-write: ") << used.message();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(stamps.path()), {}), 1);

    std::string bytes = readFile(workPath("MERRIVAN.DB"));
    const std::size_t at = bytes.rfind("Springfield");  // the City index's copy
    ASSERT_NE(at, std::string::npos);
    bytes[at + 10] = 'e';
    writeFile(workPath("MERRIVAN.DB"), bytes);
    ASSERT_EQ(sqliteCheck(workPath("MERRIVAN.DB"), "quick_check"), "ok");
    ASSERT_NE(sqliteCheck(workPath("MERRIVAN.DB")), "ok");
    for (bool readOnly : {true, false, true}) {
        EXPECT_EQ(use(readOnly).code(), ErrorCode::kDamaged)
            << (readOnly ? "read-only" : "read-write");
    }
    EXPECT_EQ(readFile(workPath("MERRIVAN.DB")), bytes);
    EXPECT_FALSE(std::filesystem::exists(workPath("MERRIVAN.DB-journal")));
}

TEST_F(DbTest, AZeroLengthFileIsMissingAndCreationPutsTheTableInItsPlace) {
    // What a creation cut short by an older build left.
    writeFile(workPath("MERRIVAN.DB"), "");
    EXPECT_FALSE(session().exists("MERRIVAN"));
    EXPECT_EQ(session().open("MERRIVAN").status().code(), ErrorCode::kNotFound);
    create("MERRIVAN.DB", {{"Company Name", "A60"}}, 1);
    insertRows("MERRIVAN", {{"Acme"}});
    EXPECT_EQ(column("MERRIVAN", "Company Name"), "Acme");
    // Nothing of the creation is left beside the table.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(workPath(""))) {
        if (e.path().filename() != kSessionFileName)
            names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"MERRIVAN.DB"});
}

TEST_F(DbTest, AReadOnlySessionReadsTheTablesAndWritesNothing) {
    create("MERRIVAN.DB", {{"Company Name", "A60"}, {"City", "A20"}}, 1);
    insertRows("MERRIVAN", {{"Globex", "Springfield"}, {"Acme", ""}});
    auto folder = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(workPath(""))) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folder();
    const std::string bytes = readFile(workPath("MERRIVAN.DB"));
    {
        db::SessionPaths paths{workPath(""), privPath("")};
        paths.readOnly = true;
        auto readOnly = db::Session::open(paths);
        ASSERT_TRUE(readOnly) << readOnly.status().message();
        auto scope = db::SqlScope::open(readOnly.value(), {"MERRIVAN"});
        ASSERT_TRUE(scope) << scope.status().message();
        std::vector<std::string> read;
        Status walked = scope->forEachRow(
            "SELECT * FROM " + scope->sqlName(0), {}, {FieldType::alpha(60), FieldType::alpha(20)},
            [&](const std::vector<db::Value>& row) {
                read.push_back(row[0].text() + "|" + (row[1].isBlank() ? "blank" : row[1].text()));
                return Status::ok();
            });
        ASSERT_TRUE(walked) << walked.message();
        EXPECT_EQ(read, (std::vector<std::string>{"Acme|blank", "Globex|Springfield"}));

        auto cursor = readOnly->open("MERRIVAN");
        ASSERT_TRUE(cursor) << cursor.status().message();
        EXPECT_EQ(cursor->recordCount(), 2);
        Status wrote = cursor->edit();
        if (wrote) {
            wrote = cursor->setText("City", "Shelbyville");
        }
        if (wrote) {
            wrote = cursor->post();
        }
        EXPECT_EQ(wrote.code(), ErrorCode::kIo) << wrote.message();
        EXPECT_EQ(readOnly->create("NEW.DB", makeTableDef({{"X", "N"}}).value()).code(),
                  ErrorCode::kState);
        EXPECT_FALSE(readOnly->empty("MERRIVAN"));
    }
    EXPECT_EQ(readFile(workPath("MERRIVAN.DB")), bytes);
    EXPECT_EQ(folder(), before);
}

class TransactionTest : public DbTest {
  protected:
    // Table T starts the same way for every test built on this class: keys a, b, c with N at 1, 2,
    // 3, which is where the expected "a|b|c" and "1|2|3" come from.
    void SetUp() override {
        create("T.DB", {{"K", "A5"}, {"N", "N"}}, 1);
        insertRows("T", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    }
};

TEST_F(TransactionTest, ABatchThatFailsMidwayLeavesTheTableAsItWas) {
    Cursor c = open("T");
    ASSERT_TRUE(c.edit());
    {
        auto tx = session().transaction();
        ASSERT_TRUE(tx);
        ASSERT_TRUE(c.setText("N", "10"));
        ASSERT_TRUE(c.next());  // posts
        // next() has moved from a to b, so b is deleted here and the cursor comes to stand on c.
        ASSERT_TRUE(c.deleteRecord());
        ASSERT_TRUE(c.insertRecord());
        ASSERT_TRUE(c.setText("K", "a"));  // a duplicate: the batch fails here
        ASSERT_EQ(c.post().code(), ErrorCode::kKeyViolation);
        // Drops the refused insert from the cursor's buffer, so that no typing is pending when the
        // transaction ends.
        c.cancelEdits();
    }  // no commit: rolled back
    EXPECT_EQ(column("T", "K"), "a|b|c");
    EXPECT_EQ(column("T", "N"), "1|2|3");
    EXPECT_EQ(c.recordCount(), 3);
    EXPECT_EQ(c.text("K").value(), "c");  // the cursor found its record again
    // c was the second record while b was deleted. The rollback brings b back, so the cursor must
    // count itself as the third again.
    EXPECT_EQ(c.recNo(), 3);

    // Inner scopes: rolling one back keeps the outer one's writes.
    {
        auto outer = session().transaction();
        ASSERT_TRUE(outer);
        ASSERT_TRUE(c.first());
        ASSERT_TRUE(c.setText("N", "100"));
        // Posted before the inner scope opens, so that the change to a belongs to the outer
        // transaction and outlives the inner rollback.
        ASSERT_TRUE(c.post());
        {
            auto inner = session().transaction();
            ASSERT_TRUE(inner);
            // Deletes record a, the one just changed. The inner scope ends without a commit, which
            // must bring it back with N at 100 and not at 1.
            ASSERT_TRUE(c.deleteRecord());
        }
        ASSERT_TRUE(outer->commit());
    }
    EXPECT_EQ(column("T", "K"), "a|b|c");
    EXPECT_EQ(column("T", "N"), "100|2|3");
}

TEST_F(TransactionTest, AKilledProgramLeavesAllOrNothing) {
    create("W.DB", {{"Text", "A255"}});
    {
        // Fork only once no whole check of this program's tables runs on its thread: a thread in
        // the middle of an allocation at the fork leaves the child's allocator locked (the
        // sanitizer's allocator has no fork handler). A transaction's begin waits for the check
        // of every attached table, and the wait joins the check's thread.
        auto settled = session().transaction();
        ASSERT_TRUE(settled);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A second program: writes a batch larger than its cache, so that changed pages reach the
        // file, and is killed before the batch ends.
        auto s = Session::open(session().paths());
        auto tx = s.value().transaction();
        auto t = s.value().open("T");
        (void)t.value().edit();
        (void)t.value().setText("N", "99");
        (void)t.value().post();
        auto w = s.value().open("W");
        (void)w.value().edit();
        for (int i = 0; i < 12000; ++i) {
            (void)w.value().insertAfterRecord();
            (void)w.value().setText("Text", std::string(250, static_cast<char>('a' + i % 26)));
            (void)w.value().post();
        }
        _exit(std::filesystem::exists(workPath("W.DB-journal")) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the killed batch left no journal behind";
    EXPECT_EQ(column("T", "N"), "1|2|3");
    EXPECT_EQ(open("W").recordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(workPath("W.DB-journal")));  // rolled back on reading
}

TEST_F(TransactionTest, AnotherProgramHoldingTheTableMeansWaitThenAClearError) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(workPath("T.DB").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SessionPaths paths = session().paths();
    paths.busyTimeoutMs = 50;
    auto second = Session::open(paths);
    ASSERT_TRUE(second);
    auto c = second->open("T");
    ASSERT_FALSE(c);
    EXPECT_EQ(c.status().code(), ErrorCode::kBusy);
    EXPECT_EQ(c.status().message(), "T.DB is in use by another program.");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);

    // A write refused while the other program holds the file is kept in the buffer.
    auto mine = second->open("T");
    ASSERT_TRUE(mine);
    ASSERT_TRUE(mine->edit());
    ASSERT_TRUE(mine->setText("N", "7"));
    // The other program waits, as ours does, for the whole check that reads the file beside the
    // new cursor.
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(mine->post().code(), ErrorCode::kBusy);
    EXPECT_TRUE(mine->isLocked());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(mine->post());
    EXPECT_EQ(column("T", "N"), "7|2|3");
}

// close() posts first: a refused post is returned and the changes go with the cursor, so nothing
// writes them later, once the other program has let go.
TEST_F(TransactionTest, ARefusedCloseIsReturnedAndWritesNothingLater) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(workPath("T.DB").c_str(), &other), SQLITE_OK);
    SessionPaths paths = session().paths();
    paths.busyTimeoutMs = 50;
    auto second = Session::open(paths);
    ASSERT_TRUE(second);
    {
        auto mine = second->open("T");
        ASSERT_TRUE(mine);
        ASSERT_TRUE(mine->edit());
        ASSERT_TRUE(mine->setText("N", "7"));
        // The other program waits for the whole check that reads the file beside the new cursor.
        sqlite3_busy_timeout(other, 5000);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        Status closed = std::move(mine.value()).close();
        EXPECT_EQ(closed.code(), ErrorCode::kBusy);
        EXPECT_EQ(closed.message(), "T.DB is in use by another program.");
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
    EXPECT_EQ(column("T", "N"), "1|2|3");
}

TEST_F(TransactionTest, ABatchThatMeetsABusyTableNamesIt) {
    create("S.DB", {{"X", "N"}});
    insertRows("S", {{"1"}});
    SessionPaths paths = session().paths();
    paths.busyTimeoutMs = 50;
    auto second = Session::open(paths);
    ASSERT_TRUE(second);
    Cursor t = second->open("T").value();
    Cursor u = second->open("S").value();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(workPath("S.DB").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto tx = second->transaction();
    ASSERT_FALSE(tx);
    EXPECT_EQ(tx.status().code(), ErrorCode::kBusy);
    EXPECT_EQ(tx.status().message(), "S.DB is in use by another program.");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(second->transaction());
}

// Two programs on one data directory: this session and a second one, as another program.
class TwoProgramsTest : public TransactionTest {
  protected:
    void SetUp() override {
        TransactionTest::SetUp();
        other_.emplace(Session::open(session().paths()).value());
    }
    // The other program changes record `key`: `field` to `text` (or deletes it when text is null).
    void otherWrites(const std::string& key, const std::string& field, const char* text) {
        Cursor c = other_->open("T").value();
        ASSERT_TRUE(c.edit());
        ASSERT_TRUE(c.locateFirst("K", key).value());
        if (text == nullptr) {
            ASSERT_TRUE(c.deleteRecord());
        } else {
            ASSERT_TRUE(c.setText(field, text));
            ASSERT_TRUE(c.post());
        }
    }
    std::optional<Session> other_;
};

TEST_F(TwoProgramsTest, AnUpdateFromAnotherProgramIsNeverLostSilently) {
    Cursor c = open("T");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.setText("N", "10"));  // typed on record a, not written yet
    // The file now has 99 for record a while c's buffer has 10, and c began from 1. The stored
    // value is no longer the one c started from, which makes the post a conflict.
    otherWrites("a", "N", "99");
    Status refused = c.post();
    EXPECT_EQ(refused.code(), ErrorCode::kConflict);
    EXPECT_EQ(refused.message(),
              "Another program changed this record in T.DB while you were changing it.");
    EXPECT_TRUE(c.isLocked());
    EXPECT_EQ(c.text("N").value(), "10");              // the typing is kept
    // A move posts first, so it meets the same conflict and must stay on the record; otherwise the
    // typing would be lost.
    EXPECT_EQ(c.next().code(), ErrorCode::kConflict);  // and not left behind by a move
    EXPECT_EQ(column("T", "N"), "99|2|3");
    // Yes: this typing is written over it.
    ASSERT_TRUE(c.postOverwriting());
    EXPECT_FALSE(c.isLocked());
    EXPECT_EQ(column("T", "N"), "10|2|3");

    // Esc instead: the stored version shows.
    ASSERT_TRUE(c.setText("N", "11"));
    otherWrites("a", "N", "98");
    EXPECT_EQ(c.post().code(), ErrorCode::kConflict);
    c.cancelEdits();
    EXPECT_EQ(c.text("N").value(), "98");
    // cancelEdits() left nothing to write, so this post has no conflict to report.
    EXPECT_TRUE(c.post());

    // A change to another field is no conflict: both are kept.
    ASSERT_TRUE(c.setText("N", "12"));
    // The key compares without regard to case, so "A" is still the same record. c changed only N,
    // so its post must write 12 and leave the new spelling of K alone.
    otherWrites("a", "K", "A");  // the same key, spelled otherwise
    ASSERT_TRUE(c.post());
    EXPECT_EQ(column("T", "K"), "A|b|c");
    EXPECT_EQ(column("T", "N"), "12|2|3");

    // Changes by another cursor of this program are taken in without a question, as before.
    ASSERT_TRUE(c.setText("N", "13"));
    Cursor mine = open("T");
    ASSERT_TRUE(mine.edit());
    ASSERT_TRUE(mine.setText("N", "50"));
    ASSERT_TRUE(mine.post());
    // The stored N went from 12 to 50 under c's typing, just as in the first conflict, but through
    // this session's own cursor. c's 13 is therefore written over it without an error.
    EXPECT_TRUE(c.post());
    EXPECT_EQ(column("T", "N"), "13|2|3");
}

// Inside a transaction the file's version is read once (no other program can write it then),
// but every transaction reads it again: a write made between two transactions is found by the
// first post of the second.
TEST_F(TwoProgramsTest, AWriteBetweenTwoTransactionsIsFoundByTheSecond) {
    Cursor c = open("T");
    ASSERT_TRUE(c.edit());
    {
        auto tx = session().transaction();
        ASSERT_TRUE(tx);
        ASSERT_TRUE(c.setText("N", "5"));
        ASSERT_TRUE(c.post());
        ASSERT_TRUE(c.next());
        ASSERT_TRUE(c.setText("N", "6"));
        ASSERT_TRUE(c.post());
        ASSERT_TRUE(tx->commit());
    }
    ASSERT_TRUE(c.first());
    ASSERT_TRUE(c.setText("N", "10"));
    otherWrites("a", "N", "99");
    auto tx = session().transaction();
    ASSERT_TRUE(tx);
    EXPECT_EQ(c.post().code(), ErrorCode::kConflict);
    c.cancelEdits();
    EXPECT_EQ(c.text("N").value(), "99");
    ASSERT_TRUE(c.next());
    ASSERT_TRUE(c.setText("N", "7"));
    ASSERT_TRUE(c.post());
    ASSERT_TRUE(tx->commit());
    EXPECT_EQ(column("T", "N"), "99|7|3");
}

TEST_F(TwoProgramsTest, ARecordAnotherProgramRemovedKeepsItsTypingUntilTheUserDecides) {
    Cursor c = open("T");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.moveTo(2));
    ASSERT_TRUE(c.setText("N", "20"));
    // The field name is not used when the text is null; the record is deleted.
    otherWrites("b", "", nullptr);
    Status refused = c.post();
    EXPECT_EQ(refused.code(), ErrorCode::kConflict);
    EXPECT_EQ(refused.message(),
              "Another program removed this record from T.DB while you were changing it.");
    EXPECT_EQ(c.text("K").value(), "b");
    // Yes: written again as it was, with the typing.
    ASSERT_TRUE(c.postOverwriting());
    EXPECT_EQ(column("T", "K"), "a|b|c");
    EXPECT_EQ(column("T", "N"), "1|20|3");
    // The record returns to its place in key order, between a and c, and the cursor stands on it.
    EXPECT_EQ(c.recNo(), 2);

    // Esc: the record goes; the cursor stands on the one that followed it.
    ASSERT_TRUE(c.setText("N", "21"));
    otherWrites("b", "", nullptr);
    EXPECT_EQ(c.post().code(), ErrorCode::kConflict);
    c.cancelEdits();
    EXPECT_FALSE(c.isLocked());
    // With b gone for good, there is no stored version to show, so cancelling moves on to c.
    EXPECT_EQ(c.text("K").value(), "c");
    EXPECT_EQ(column("T", "K"), "a|c");
}

TEST_F(TwoProgramsTest, TwoProgramsCreatingTheSameTableTogetherBothGetIt) {
    // Both ask "is it there?" before either creates it.
    EXPECT_FALSE(session().exists("MERRIVAN"));
    EXPECT_FALSE(other_->exists("MERRIVAN"));
    auto def = makeTableDef({{"Company Name", "A60"}, {"City", "A20"}}, 1).value();
    ASSERT_TRUE(session().create("MERRIVAN.DB", def));
    Status second = other_->create("MERRIVAN.DB", def);
    EXPECT_TRUE(second) << second.message();
    insertRows("MERRIVAN", {{"Acme", "Oslo"}});
    EXPECT_EQ(other_->open("MERRIVAN")->recordCount(), 1);
    // Another table under the name is still another program's file.
    EXPECT_EQ(other_->create("MERRIVAN.DB", makeTableDef({{"X", "N"}}).value()).message(),
              "MERRIVAN.DB already exists.");
}

TEST_F(TransactionTest, TheNumberingWalkWritesOnceAndARepeatWritesNothing) {
    auto walk = [&] {
        auto tx = session().transaction();
        ASSERT_TRUE(tx);
        Cursor c = open("T");
        ASSERT_TRUE(c.edit());
        for (double n = 1; n <= static_cast<double>(c.recNo()); n += 1) {
            ASSERT_TRUE(c.setValue("N", Value(n * 10)));
            (void)c.next();
        }
        ASSERT_TRUE(std::move(c).close());
        ASSERT_TRUE(tx->commit());
    };
    walk();
    EXPECT_EQ(column("T", "N"), "10|20|30");
    const std::string after = readFile(workPath("T.DB"));
    walk();
    EXPECT_EQ(readFile(workPath("T.DB")), after);  // not one page written
}

TEST_F(TransactionTest, ATableCreatedInARolledBackBatchIsGoneAgain) {
    {
        // Ends with the block and without a commit, so both the new file and the record in it have
        // to be undone.
        auto tx = session().transaction();
        create("NEW.DB", {{"X", "N"}});
        insertRows("NEW", {{"1"}});
    }
    EXPECT_FALSE(session().exists("NEW"));
    create("NEW.DB", {{"X", "N"}});
    // Creating the table again must start it empty; the record with 1 from the batch that was
    // rolled back may not turn up in it.
    EXPECT_EQ(column("NEW", "X"), "");
}

}  // namespace
}  // namespace merrivan::db

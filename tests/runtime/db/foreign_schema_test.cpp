// A table file holds only what Merrivan makes: its table, the key and plain indexes. A trigger,
// view, other table or an index on an expression that another program put into it would run (or
// be reached) when Merrivan writes a record; such a file is refused on open, named, and left as
// it is. What SQLite keeps for itself (ANALYZE's statistics) and another program's plain index
// are not code and are accepted.

#include <sqlite3.h>

#include "db_fixture.h"

namespace merrivan::testing {
namespace {

class ForeignSchema : public DbTest {
  protected:
    // MERRIVAN.DB, keyed, with three records, made by the engine; then `sql` run on it by plain
    // SQLite, as another tool would.
    void makeTable(const std::string& sql) {
        std::filesystem::remove(workPath("MERRIVAN.DB"));
        create("MERRIVAN.DB", {{"Company Name", "A60"}, {"City", "A20"}}, 1);
        insertRows("MERRIVAN.DB", {{"Alpha", "Aa"}, {"Beta", "Bb"}, {"Gamma", "Cc"}});
        reopenSession();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(workPath("MERRIVAN.DB").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(ForeignSchema, AFileThatCarriesCodeIsRefusedAndLeftAsItIs) {
    const std::string wipe = "AFTER UPDATE ON MERRIVAN BEGIN DELETE FROM MERRIVAN; END";
    struct Case {
        std::string sql;
        std::string holds;
    };
    for (const Case& c : std::vector<Case>{
             {"CREATE TRIGGER wipe " + wipe, "the trigger \"wipe\""},
             {"CREATE TRIGGER \"on insert\" BEFORE INSERT ON MERRIVAN "
              "BEGIN SELECT 1; END",
              "the trigger \"on insert\""},
             {"CREATE VIEW everyone AS SELECT * FROM MERRIVAN", "the view \"everyone\""},
             {"CREATE TABLE notes(x); CREATE TRIGGER w AFTER INSERT ON notes BEGIN DELETE FROM "
              "MERRIVAN; END",
              "the table \"notes\""},
             {"CREATE INDEX lowered ON MERRIVAN (lower(City))",
              "the index \"lowered\" on an expression or on part of the records"},
             {"CREATE INDEX some ON MERRIVAN (City) WHERE City > 'B'",
              "the index \"some\" on an expression or on part of the records"},
         }) {
        SCOPED_TRACE(c.sql);
        makeTable(c.sql);
        const std::string before = readFile(workPath("MERRIVAN.DB"));
        auto cursor = session().open("MERRIVAN");
        ASSERT_FALSE(cursor);
        EXPECT_EQ(cursor.status().code(), ErrorCode::kNotATable);
        EXPECT_EQ(cursor.status().message(),
                  "MERRIVAN.DB is not a table of Merrivan's: it holds " + c.holds +
                      ", which Merrivan does not make; the file is left as it is.");
        db::SessionPaths readOnly{workPath(""), privPath("")};
        readOnly.readOnly = true;
        auto reader = db::Session::open(readOnly);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->open("MERRIVAN").status().code(), ErrorCode::kNotATable);
        EXPECT_TRUE(readFile(workPath("MERRIVAN.DB")) == before);
    }
}

TEST_F(ForeignSchema, StatisticsAndAnotherProgramsPlainIndexAreNoCode) {
    makeTable("CREATE INDEX byCity ON MERRIVAN (City); ANALYZE;");
    db::Cursor c = open("MERRIVAN");
    ASSERT_TRUE(c.edit());
    ASSERT_TRUE(c.setText("City", "Zz"));
    ASSERT_TRUE(c.post());
    ASSERT_TRUE(std::move(c).close());
    EXPECT_EQ(column("MERRIVAN", "City"), "Zz|Bb|Cc");
}

}  // namespace
}  // namespace merrivan::testing

// The application's tables as files: structure, key, and "create when missing, never change".
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {
namespace {

using merrivan::testing::DbTest;
using merrivan::testing::readFile;
using merrivan::testing::writeFile;

// Renders a definition as "name code" pairs joined by ", ", so that one string comparison checks
// the names, types and order of the fields together. Two A30 fields named Value and FieldName give
// "Value A30, FieldName A30". The key does not show in the text, so tests compare keyFieldCount
// separately.
std::string codes(const db::TableDef& def) {
    std::string out;
    for (const auto& f : def.fields) {
        out += (out.empty() ? "" : ", ") + f.name + " " + f.type.code();
    }
    return out;
}

TEST(TableDefsTest, FieldsInOrderWithTheirTypesAndKeys) {
    // One expected string serves both the contact and the report table: their fields are identical
    // and only the key differs, four fields against none. A field changed in one definition but
    // not in the other fails here.
    const char* contact =
        "Company Name A60, Phone Number A15, Type of Job A50, Fax Number A15, Address Line 1 A60, "
        "Address Line 2 A60, City A20, State A2, Zip A10, Contact Name A30, Contact Date D, "
        "Follow Up Date D, ModRec A1, Input Date D, ThisRecNum N, Response A30";
    EXPECT_EQ(codes(contactTable()), contact);
    EXPECT_EQ(contactTable().keyFieldCount, 4);
    EXPECT_EQ(codes(reportTable()), contact);
    EXPECT_EQ(reportTable().keyFieldCount, 0);
    EXPECT_EQ(codes(seekBoxTable()), "Value A30, FieldName A30");
    EXPECT_EQ(codes(paperBoxTable()), "From N, To N, Type A1, List A1");
    EXPECT_EQ(codes(sumUpBoxTable()), "Which S, StartDate D, EndDate D, SortHow S");
    for (const auto& def :
         {contactTable(), reportTable(), seekBoxTable(), paperBoxTable(), sumUpBoxTable()}) {
        EXPECT_TRUE(def.validate());
    }
}

TEST_F(DbTest, TheContactTableFileShowsTheSixteenColumnsAndTheKey) {
    // The result holds true when the call made the file and false when the table was already
    // there; a failure has a status and no value.
    auto created = createContactTableIfMissing(session());
    ASSERT_TRUE(created) << created.status().message();
    EXPECT_TRUE(created.value());
    sqlite3* db = nullptr;
    // The file is read through plain SQLite instead of the session, so the checks see what is on
    // disk and not what the db layer reports. Read-only mode also means that a missing file fails
    // to open instead of being created empty.
    ASSERT_EQ(sqlite3_open_v2(workPath("MERRIVAN.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::string columns;
    std::string key;
    // sqlite3_exec passes its callback a single pointer, so both output strings travel in one
    // pair.
    std::pair<std::string*, std::string*> out(&columns, &key);
    sqlite3_exec(
        db, "SELECT name, pk FROM pragma_table_info('MERRIVAN') ORDER BY cid",
        [](void* out, int, char** v, char**) {
            auto* pair = static_cast<std::pair<std::string*, std::string*>*>(out);
            *pair->first += (pair->first->empty() ? "" : "|") + std::string(v[0]);
            // sqlite3_exec hands over values as text, hence the comparison with "0". Company Name
            // arrives with pk "1" and adds "1:Company Name " to the key string, trailing blank
            // included.
            if (std::string(v[1]) != "0") {
                *pair->second += std::string(v[1]) + ":" + v[0] + " ";
            }
            // Any value other than 0 would make sqlite3_exec stop before the remaining rows.
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(columns,
              "Company Name|Phone Number|Type of Job|Fax Number|Address Line 1|Address Line 2|City|"
              "State|Zip|Contact Name|Contact Date|Follow Up Date|ModRec|Input Date|ThisRecNum|"
              "Response");
    EXPECT_EQ(key, "1:Company Name 2:Phone Number 3:Type of Job 4:Fax Number ");
    sqlite3_open_v2(workPath("MERRIVAN.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string index;
    // An index that does not exist yields no rows, which leaves the string empty and fails the
    // comparison below.
    sqlite3_exec(
        db, "SELECT name FROM pragma_index_info('MERRIVAN by ThisRecNum')",
        [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) += v[0];
            return 0;
        },
        &index, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(index, "ThisRecNum");
    EXPECT_FALSE(createContactTableIfMissing(session()).value());
}

// A keyed contact table as a build from before text ordered without regard to case made it: the
// same columns and key, binary text.
void createBinaryContactTable(const std::filesystem::path& file) {
    std::string sql = "CREATE TABLE MVREPORT (";
    for (const auto& f : contactFields()) {
        const std::string code = f.type.code();
        // A text code holds its length after the letter: "A60" becomes VARCHAR(60). No column gets
        // a COLLATE clause, so SQLite falls back to comparing text byte by byte, which is the
        // point of this table.
        const std::string type = code == "D"   ? "DATE"
                                 : code == "N" ? "REAL"
                                 : code == "S" ? "SMALLINT"
                                               : "VARCHAR(" + code.substr(1) + ")";
        const bool key = f.name == "Company Name" || f.name == "Phone Number" ||
                         f.name == "Type of Job" || f.name == "Fax Number";
        // Every column ends in ", " because the PRIMARY KEY clause always follows the last one.
        sql += "\"" + f.name + "\" " + type + (key ? " NOT NULL DEFAULT ''" : "") + ", ";
    }
    // The two names are picked to sort differently by case rule: in bytes "B" comes before "a",
    // giving Bolt, acme, while without regard to case acme would come first.
    sql +=
        "PRIMARY KEY (\"Company Name\", \"Phone Number\", \"Type of Job\", \"Fax Number\")) "
        "WITHOUT ROWID; INSERT INTO MVREPORT (\"Company Name\", \"Phone Number\", \"Type of "
        "Job\", \"Fax Number\") VALUES ('acme', '', '', ''), ('Bolt', '', '', '');";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(DbTest, AnExistingTableOfOursIsNeverChanged) {
    ASSERT_TRUE(createContactTableIfMissing(session()).value());
    insertRows("MERRIVAN", {{"Acme", "555"}, {"Bolt", ""}});
    // Comparing the whole file byte for byte catches any write, even one that leaves the rows as
    // they were.
    const std::string before = readFile(workPath("MERRIVAN.DB"));
    // The extension may be left out and case does not matter: all three spellings must find the
    // one existing file.
    for (const char* name : {"MERRIVAN.DB", "merrivan", "Merrivan.db"}) {
        auto created = createIfMissing(session(), name, contactTable());
        ASSERT_TRUE(created) << name;
        EXPECT_FALSE(created.value()) << name;
    }
    EXPECT_EQ(readFile(workPath("MERRIVAN.DB")), before);
    EXPECT_EQ(column("MERRIVAN", "Company Name"), "Acme|Bolt");

    // One made before text ordered without regard to case is opened as it is: binary order.
    createBinaryContactTable(workPath("OLD.DB"));
    // The table inside is already called MVREPORT, so after the rename the file name and table
    // name agree.
    std::filesystem::rename(workPath("OLD.DB"), workPath("MVREPORT.DB"));
    const std::string old = readFile(workPath("MVREPORT.DB"));
    // The keyed contact definition is used under the report's name because this file has the
    // four-field key. The difference in text order alone must not get the table refused.
    auto created = createIfMissing(session(), "MVREPORT.DB", contactTable());
    ASSERT_TRUE(created) << created.status().message();
    EXPECT_FALSE(created.value());
    EXPECT_EQ(column("MVREPORT", "Company Name"), "Bolt|acme");
    EXPECT_EQ(readFile(workPath("MVREPORT.DB")), old);
}

TEST_F(DbTest, ATableThatIsNotOursIsRefusedByNameAndLeftAlone) {
    // Takes a position counted from 0 in the contact table: 15 is Response, the last field, and 6
    // is City.
    auto without = [](std::size_t field) {
        db::TableDef def = contactTable();
        def.fields.erase(def.fields.begin() + static_cast<std::ptrdiff_t>(field));
        return def;
    };
    auto with = [](auto change) {
        db::TableDef def = contactTable();
        change(def);
        return def;
    };
    struct Case {
        db::TableDef def;
        const char* message;
    };
    const Case cases[] = {
        {without(15), "MERRIVAN.DB is not a table of Merrivan's: it has no field \"Response\"."},
        {without(6), "MERRIVAN.DB is not a table of Merrivan's: it has no field \"City\"."},
        {with([](db::TableDef& d) { d.fields[6].type = db::FieldType::alpha(40); }),
         "MERRIVAN.DB is not a table of Merrivan's: its field \"City\" is of type A40, not A20."},
        {with([](db::TableDef& d) { std::swap(d.fields[5], d.fields[6]); }),
         "MERRIVAN.DB is not a table of Merrivan's: its field \"Address Line 2\" is not in its "
         "place."},
        {with([](db::TableDef& d) {
             d.fields.push_back({"Notes", db::FieldType::alpha(80)});
         }),
         "MERRIVAN.DB is not a table of Merrivan's: it has the field \"Notes\", which Merrivan "
         "does not know."},
        {with([](db::TableDef& d) { d.keyFieldCount = 1; }),
         "MERRIVAN.DB is not a table of Merrivan's: it is not keyed on Company Name, Phone "
         "Number, Type of Job and Fax Number."},
    };
    for (const Case& c : cases) {
        // Clears the table left by the previous case; remove merely returns false if there is no
        // file.
        std::filesystem::remove(workPath("MERRIVAN.DB"));
        // Creating through the session directly puts the wrong structure on disk under the contact
        // table's name, without the comparison that createIfMissing makes.
        ASSERT_TRUE(session().create("MERRIVAN.DB", c.def));
        const std::string before = readFile(workPath("MERRIVAN.DB"));
        auto created = createContactTableIfMissing(session());
        ASSERT_FALSE(created) << c.message;
        EXPECT_EQ(created.status().code(), ErrorCode::kNotATable);
        EXPECT_EQ(created.status().message(), c.message);
        EXPECT_EQ(readFile(workPath("MERRIVAN.DB")), before) << c.message;
    }
    // Both definitions have the same fields, so the key is the only thing left for the second call
    // to object to.
    EXPECT_EQ(createIfMissing(session(), kReportTableName, contactTable()).value(), true);
    EXPECT_EQ(createIfMissing(session(), kReportTableName, reportTable()).status().message(),
              "MVREPORT.DB is not a table of Merrivan's: it has a key.");

    // A file of the name that is not a table is left alone too.
    writeFile(workPath("SEEKBOX.DB"), "not a table");
    auto seek = createIfMissing(session(), "SEEKBOX", seekBoxTable());
    ASSERT_FALSE(seek);
    EXPECT_EQ(seek.status().message(), "SEEKBOX.DB is not a table.");
    EXPECT_EQ(readFile(workPath("SEEKBOX.DB")), "not a table");
}

TEST_F(DbTest, EachTableIsCreatedOnceWhereTheFormsLookForIt) {
    struct Case {
        std::string_view name;
        db::TableDef def;
        const char* file;
    };
    const Case cases[] = {
        {kContactTableName, contactTable(), "MERRIVAN.DB"},
        {kReportTableName, reportTable(), "MVREPORT.DB"},
        {kSeekBoxName, seekBoxTable(), "SEEKBOX.DB"},
        {kPaperBoxName, paperBoxTable(), "PAPERBOX.DB"},
        {kSumUpBoxName, sumUpBoxTable(), "SUMUPBOX.DB"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(createIfMissing(session(), c.name, c.def).value()) << c.file;
        EXPECT_FALSE(createIfMissing(session(), c.name, c.def).value()) << c.file;
        EXPECT_TRUE(std::filesystem::exists(workPath(c.file))) << c.file;
        // Reading the definition back and comparing it whole shows that types and key survive
        // storage, including the difference between N and S.
        EXPECT_EQ(session().describe(c.name).value(), c.def) << c.file;
    }
    // The contact table refuses a second record with the same four key values, blank or not.
    db::Cursor c = open("MERRIVAN");
    ASSERT_TRUE(c.edit());
    // Posted with nothing filled in, this record takes the key of four blanks.
    ASSERT_TRUE(c.insertRecord());
    ASSERT_TRUE(c.post());
    ASSERT_TRUE(c.insertRecord());
    // City is not part of the key, so filling it in does not make the second record distinct.
    ASSERT_TRUE(c.setText("City", "Boston"));
    Status dup = c.post();
    EXPECT_EQ(dup.message(),
              "Key violation: a record with the same Company Name, Phone Number, Type of Job and "
              "Fax Number already exists in MERRIVAN.DB.");
    // The refused record is still being edited after the failed post. One differing key value is
    // enough, so it can now be posted without being inserted again.
    ASSERT_TRUE(c.setText("Fax Number", "555"));
    EXPECT_TRUE(c.post());
}

}  // namespace
}  // namespace merrivan::tables

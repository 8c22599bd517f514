// Query by example on real table files: each condition form, AND/OR, variables, the answer's
// fields, order and distinctness, values that look like SQL, and every kind of error.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/qbe/query.h"

namespace merrivan::qbe {
namespace {

using merrivan::testing::readFile;
using merrivan::testing::writeFile;

// Fixture whose SetUp fills one six-record table that the tests query through run(). A test reads
// the result back with answer() or its own cursor, and several also check that the source table or
// an earlier answer is unchanged. Expected strings and counts throughout the tests depend on these
// exact records, so changing a value here means reworking them.
class QueryTest : public merrivan::testing::DbTest {
  protected:
    void SetUp() override {
        // The last argument makes the first two fields, Company Name and Phone Number, the key, so
        // the two Acme records can stand side by side because their phone numbers differ.
        create("MERRIVAN.DB",
               {{"Company Name", "A40"},
                {"Phone Number", "A15"},
                {"Address Line 1", "A30"},
                {"Contact Date", "D"},
                {"ThisRecNum", "N"},
                {"Which", "S"}},
               2);
        // The dates sit on and just outside the edges of March 1993, so a range that wrongly
        // dropped or took in a bound would change the result. Which holds 1, 11 and 21, which
        // share digits, so a match on part of a value would show. Every field except Company Name
        // and ThisRecNum is blank somewhere, and two names carry quotes and SQL words.
        insertRows("MERRIVAN", {
                                   {"Acme", "555-1", "1 Main St", "3/1/1993", "1", "21"},
                                   {"Acme", "555-2", "", "3/31/1993", "2", "21"},
                                   {"Bolt", "", "2 Oak Ave", "4/1/1993", "3", "1"},
                                   {"Crane", "555-9", "", "", "4", "11"},
                                   {"x' OR '1'='1", "", "", "2/28/1993", "5", ""},
                                   {"\"; DROP TABLE MERRIVAN", "", "3 Elm", "", "6", "1"},
                               });
    }

    // The answer's records: fields joined by ";", records by "|".
    std::string answer(const std::string& table = ":PRIV:ANSWER.DB") {
        // A table that cannot be opened yields its error message in angle brackets, so the
        // comparison in the calling test fails and shows the reason.
        auto c = session().open(table);
        if (!c) {
            return "<" + c.status().message() + ">";
        }
        std::string out;
        // An empty table has to return before first(), because the do loop below reads a record
        // before it calls next(). A table with no records therefore gives the same empty string as
        // one record with a single blank field; tell those apart by the row count.
        if (c->isEmpty()) {
            return out;
        }
        EXPECT_TRUE(c->first());
        // A flag is used instead of testing whether out is still empty: a blank first record adds
        // no text, and the separator after it would be lost. The values blank, 1, 11 and 21 must
        // read "|1|11|21", not "1|11|21".
        bool firstRecord = true;
        do {
            out += firstRecord ? "" : "|";
            firstRecord = false;
            for (std::size_t i = 0; i < c->definition().fields.size(); ++i) {
                out += (i ? ";" : "") + c->text(c->definition().fields[i].name).value();
            }
        } while (c->next());
        return out;
    }
};

// One segment, two fields: Company Name and a second field with a cell.
std::string query(const std::string& field, const std::string& cell,
                  const std::string& nameCell = "Check") {
    return "QUERY\n\nMERRIVAN.DB | Company Name | " + field + " |\n            | " + nameCell +
           " | " + cell + " |\n\nENDQUERY\n";
}

// Every case checks Company Name plus the field under test, with the condition in that field's
// cell, and compares which companies come back.
TEST_F(QueryTest, ConditionFormsSelectTheRightRecords) {
    // expected lists the company names in answer order, joined by "|", with repeats of the same
    // name written once.
    struct Case {
        std::string field;
        std::string cell;
        Variables vars;
        const char* expected;
    };
    // Together the cases fix these rules: a comma means both conditions must hold, OR means
    // either, bounds given with = are included, and a two-digit year 93 reads as 1993. "1 OR 11"
    // finds Bolt, Crane and the DROP TABLE record but not Acme, whose value is 21.
    const Case cases[] = {
        {"Address Line 1", "", {}, "\"; DROP TABLE MERRIVAN|Acme|Bolt|Crane|x' OR '1'='1"},
        {"Address Line 1", "NOT BLANK", {}, "\"; DROP TABLE MERRIVAN|Acme|Bolt"},
        {"Address Line 1", "blank", {}, "Acme|Crane|x' OR '1'='1"},
        {"Phone Number",
         "BLANK",
         {},
         "\"; DROP TABLE MERRIVAN|Bolt|x' OR '1'='1"},  // blank key fields
        {"Address Line 1",
         "BLANK OR NOT BLANK",
         {},
         "\"; DROP TABLE MERRIVAN|Acme|Bolt|Crane|x' OR '1'='1"},
        {"Contact Date", ">=3/1/93,<=3/31/93", {}, "Acme"},
        {"Contact Date", ">= 3/1/1993 , <= 1993-04-01", {}, "Acme|Bolt"},
        {"Contact Date", "<3/1/93", {}, "x' OR '1'='1"},  // a blank date is not less than anything
        {"Contact Date", "=4/1/93", {}, "Bolt"},
        {"Contact Date", "4/1/93 OR BLANK", {}, "\"; DROP TABLE MERRIVAN|Bolt|Crane"},
        {"Contact Date", ">3/31/93,<3/1/93", {}, ""},
        {"ThisRecNum", ">=2,<=4", {}, "Acme|Bolt|Crane"},
        {"ThisRecNum", ">5", {}, "\"; DROP TABLE MERRIVAN"},
        {"Which", "1 OR 11", {}, "\"; DROP TABLE MERRIVAN|Bolt|Crane"},
        {"Phone Number", ">=555-2", {}, "Acme|Crane"},
        {"Phone Number", "555-1 OR 555-9", {}, "Acme|Crane"},
        {"Address Line 1", "\"2 Oak Ave\"", {}, "Bolt"},
        {"Address Line 1", "2 oak ave", {}, ""},  // text compares character for character
        // Variables are replaced before the cell is read; an empty one leaves "Check" alone.
        {"Contact Date", "~R", {{"R", ">=3/1/93,<=3/31/93"}}, "Acme"},
        {"Address Line 1", "~addr", {{"ADDR", "NOT BLANK"}}, "\"; DROP TABLE MERRIVAN|Acme|Bolt"},
        {"Contact Date", "~R", {{"R", ""}}, "\"; DROP TABLE MERRIVAN|Acme|Bolt|Crane|x' OR '1'='1"},
    };
    for (const Case& c : cases) {
        auto rows =
            run(session(), query(c.field, "Check " + c.cell, "Check"), c.vars, ":PRIV:ANSWER.DB");
        // A failed run ends the whole test here, since the answer file would still hold the
        // previous case's records.
        ASSERT_TRUE(rows) << c.field << " " << c.cell << ": " << rows.status().message();
        // The answer holds both checked fields; only the company names are compared here.
        std::string names;
        auto cursor = session().open(":PRIV:ANSWER");
        ASSERT_TRUE(cursor);
        std::string seen;
        if (!cursor->isEmpty()) {
            bool firstRecord = true;
            do {
                const std::string name = cursor->text("Company Name").value();
                // Comparing with the previous name alone is enough because the answer is sorted by
                // Company Name first, so equal names are neighbours. For the March range the
                // answer has two Acme records with different dates, and they become one "Acme".
                if (name != seen || firstRecord) {
                    names += (firstRecord ? "" : "|") + name;
                }
                seen = name;
                firstRecord = false;
            } while (cursor->next());
        }
        EXPECT_EQ(names, c.expected) << c.field << " | " << c.cell;
    }
}

// The query names the same table twice, each time with its own row of cells, and both parts feed
// one answer. Company Name comes last although it is the table's first field, and Contact Date is
// absent because its cell is empty.
TEST_F(QueryTest, AnswerHoldsCheckedFieldsInQueryOrderSortedWithoutDuplicates) {
    const std::string text =
        "Query\n"
        "MERRIVAN.DB | Which | Address Line 1 |\n"
        "            | Check | Check          |\n"
        "MERRIVAN.DB | Contact Date | Company Name |\n"
        "            |              | Check        |\n"
        "EndQuery";
    auto rows = run(session(), text, {}, ":PRIV:ANSWER.DB");
    ASSERT_TRUE(rows) << rows.status().message();
    // The value of a successful run is the number of records in the answer. All six source records
    // differ in the three checked fields, so none is folded away.
    EXPECT_EQ(rows.value(), 6);
    auto def = session().describe(":PRIV:ANSWER");
    ASSERT_TRUE(def);
    // An ASSERT, so that the test stops before indexing fields 0 to 2 of a shorter list.
    ASSERT_EQ(def->fields.size(), 3u);
    EXPECT_EQ(def->fields[0].name, "Which");
    EXPECT_EQ(def->fields[0].type.code(), "S");
    EXPECT_EQ(def->fields[1].name, "Address Line 1");
    EXPECT_EQ(def->fields[1].type.code(), "A30");
    EXPECT_EQ(def->fields[2].name, "Company Name");
    // The answer has no key, although its source table has one.
    EXPECT_EQ(def->keyFieldCount, 0);
    // Blank first, then ascending left to right.
    EXPECT_EQ(answer(),
              ";;x' OR '1'='1|1;2 Oak Ave;Bolt|1;3 Elm;\"; DROP TABLE "
              "MERRIVAN|11;;Crane|21;;Acme|21;1 Main St;Acme");
}

// In plain character order "bolt" would come after "Crane"; here it stands next to "Bolt". Both
// remain, so case is ignored for ordering but not when duplicates are folded, while the two Acme
// records still become one.
TEST_F(QueryTest, TextInTheAnswerOrdersWithoutRegardToCase) {
    insertRows("MERRIVAN", {{"globex", "", "", "", "7", ""}, {"bolt", "555-7", "", "", "8", ""}});
    ASSERT_TRUE(run(session(), "QUERY\nMERRIVAN.DB | Company Name |\n | Check |\nENDQUERY", {},
                    ":PRIV:ANSWER.DB"));
    EXPECT_EQ(answer(), "\"; DROP TABLE MERRIVAN|Acme|Bolt|bolt|Crane|globex|x' OR '1'='1");
}

TEST_F(QueryTest, DuplicateRowsAreFoldedIntoOne) {
    auto rows = run(session(), query("Which", "Check", "Check"), {}, ":PRIV:ANSWER.DB");
    ASSERT_TRUE(rows);
    // With only Which checked, the six values 21, 21, 1, 11, blank and 1 leave four distinct
    // records. The blank counts as a value of its own, which is why the expected text starts with
    // a separator.
    auto only =
        run(session(), "QUERY\nMERRIVAN.DB | Which |\n | Check |\nENDQUERY", {}, ":PRIV:ANSWER.DB");
    ASSERT_TRUE(only) << only.status().message();
    EXPECT_EQ(only.value(), 4);
    EXPECT_EQ(answer(), "|1|11|21");
}

// The condition goes into the Company Name cell while Which stays unchecked, so the row count says
// how many names matched.
TEST_F(QueryTest, ValuesThatLookLikeSqlAreData) {
    struct Case {
        const char* cell;
        std::int64_t rows;  // matching records; the table is never changed
    };
    const Case cases[] = {
        {"\"x' OR '1'='1\"", 1},         // quoted: the exact text
        {"x' OR '1'='1", 0},             // unquoted: the query's OR of "x'" and "'1'='1"
        {"\"; DROP TABLE MERRIVAN", 1},  // an unclosed quote is an ordinary character
        {"Acme' --", 0},
        {"Acme\") OR 1=1 --", 0},
    };
    for (const Case& c : cases) {
        // Each value is tried typed into the cell and again through ~V, with the same count
        // expected. Replacement happens before the cell is read, so quotes and OR inside a
        // variable's value act just as if they had been typed. In the typed round V is still
        // supplied but goes unused.
        for (bool throughVariable : {false, true}) {
            const std::string cell = throughVariable ? "Check ~V" : "Check " + std::string(c.cell);
            auto rows = run(session(), query("Which", "", cell), {{"V", c.cell}}, "MVREPORT.DB");
            ASSERT_TRUE(rows) << c.cell << " " << throughVariable << ": "
                              << rows.status().message();
            // Finding no records is a success with a count of 0, not an error.
            EXPECT_EQ(rows.value(), c.rows) << c.cell;
        }
    }
    EXPECT_EQ(open("MERRIVAN").recordCount(), 6);
    EXPECT_EQ(session().describe("MERRIVAN").value().fields.size(), 6u);
}

TEST_F(QueryTest, ErrorsAreClearAndLeaveTheAnswerAsItWas) {
    ASSERT_TRUE(run(session(), query("Which", "Check 1"), {}, ":PRIV:ANSWER.DB"));
    // The bytes of a good answer are kept, so that each failing query below can be shown to leave
    // the file exactly as it was.
    const std::string before = readFile(privPath("ANSWER.DB"));
    ASSERT_FALSE(before.empty());
    struct Case {
        std::string text;
        Variables vars;
        ErrorCode code;
        const char* message;
    };
    // Positions count from 1. A bad value is reported where its condition starts, operator
    // included: in ">=3/32/93" that is column 29, not 31. A fault that comes from a variable is
    // reported at the start of the cell, column 23, because the replaced text has no place of its
    // own in the query. Field names match without regard to case, so "company name" repeats
    // Company Name.
    const Case cases[] = {
        {"SELECT * FROM MERRIVAN",
         {},
         ErrorCode::kSyntax,
         "Query line 1, column 1: a query begins with QUERY."},
        {"QUERY\nMERRIVAN.DB | Company Name |\n",
         {},
         ErrorCode::kSyntax,
         "Query line 3, column 1: expected the row of cells under the field names."},
        {"QUERY\nMERRIVAN.DB | Company Name |\n | Check |\n",
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 1: the query does not end with ENDQUERY."},
        {query("Contact Date", "Check >=3/1/93,<="),
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 38: expected a value after \"<=\"."},
        {query("Contact Date", "Check >=3/1/93 3/2/93"),
         {},
         ErrorCode::kInvalidValue,
         "Query line 4, column 29: Contact Date: 3/1/93 3/2/93 is not a valid date."},
        {query("Contact Date", "Check BLANK OR"),
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 37: expected a condition."},
        {query("Contact Date", "Check , BLANK"),
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 29: expected a condition."},
        {query("Contact Date", "Check \"3/1/93\" x"),
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 38: expected \",\" or OR before \"x\"."},
        {query("Contact Date", "Check >=3/32/93"),
         {},
         ErrorCode::kInvalidValue,
         "Query line 4, column 29: Contact Date: 3/32/93 is not a valid date."},
        {query("ThisRecNum", "Check >=two"),
         {},
         ErrorCode::kInvalidValue,
         "Query line 4, column 29: ThisRecNum: two is not a number."},
        {query("Contact Date", "Check ~R"),
         {{"R", ">=3/32/93"}},
         ErrorCode::kInvalidValue,
         "Query line 4, column 23: Contact Date: 3/32/93 is not a valid date."},
        {query("Contact Date", "Check ~R"),
         {},
         ErrorCode::kNotFound,
         "Query line 4, column 23: The query variable ~R has no value."},
        {query("Town", "Check"),
         {},
         ErrorCode::kNotFound,
         "Query line 3, column 30: MERRIVAN.DB has no field \"Town\"."},
        {query("company name", "Check"),
         {},
         ErrorCode::kSyntax,
         "Query line 3, column 30: the field \"company name\" is named twice."},
        {query("Which", "", ""),
         {},
         ErrorCode::kSyntax,
         "Query line 3, column 1: no field is checked."},
        {"QUERY\nNOWHERE.DB | X |\n | Check |\nENDQUERY",
         {},
         ErrorCode::kNotFound,
         "NOWHERE.DB does not exist."},
        {"QUERY\nMERRIVAN.DB | Which |\n | Check |\nSEEKBOX.DB | Value |\n | Check |\nENDQUERY",
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 1: a query reads one table; SEEKBOX.DB is not MERRIVAN.DB."},
        {"QUERY\nMERRIVAN.DB | Which |\n | Check |\n | Check |\nENDQUERY",
         {},
         ErrorCode::kSyntax,
         "Query line 4, column 2: a query has one row of cells."},
        {"QUERY\nMERRIVAN.DB | Which |\n | Check | 3 |\nENDQUERY",
         {},
         ErrorCode::kSyntax,
         "Query line 3, column 12: there are more cells than field names."},
        {"QUERY\nMERRIVAN.DB | Which |\n | Check |\nENDQUERY\nmore",
         {},
         ErrorCode::kSyntax,
         "Query line 5, column 1: there is text after ENDQUERY."},
    };
    for (const Case& c : cases) {
        auto rows = run(session(), c.text, c.vars, ":PRIV:ANSWER.DB");
        ASSERT_FALSE(rows) << c.text;
        EXPECT_EQ(rows.status().code(), c.code) << c.text << "\n" << rows.status().message();
        if (c.message != nullptr) {
            EXPECT_EQ(rows.status().message(), c.message) << c.text;
        }
        // Compared after each case rather than once at the end, so a failure names the query that
        // changed the file.
        EXPECT_EQ(readFile(privPath("ANSWER.DB")), before) << c.text;
    }
    // The first query, Which equal to 1, is still what the answer shows after all the failures.
    EXPECT_EQ(answer(), "\"; DROP TABLE MERRIVAN;1|Bolt;1");
}

// An existing file that is not a table makes the run fail with its content intact, instead of
// being overwritten.
TEST_F(QueryTest, AForeignFileNamedLikeTheAnswerIsLeftAlone) {
    writeFile(privPath("ANSWER.DB"), "my notes, not a table");
    auto rows = run(session(), query("Which", "Check"), {}, ":PRIV:ANSWER.DB");
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.status().code(), ErrorCode::kNotATable);
    EXPECT_EQ(rows.status().message(), "ANSWER.DB is not a table.");
    EXPECT_EQ(readFile(privPath("ANSWER.DB")), "my notes, not a table");
    // The source table can not be its own answer.
    auto self = run(session(), query("Which", "Check"), {}, "merrivan");
    // The source is recognised even when written in lower case and without its extension.
    EXPECT_EQ(self.status().code(), ErrorCode::kInvalidValue);
    EXPECT_EQ(open("MERRIVAN").recordCount(), 6);
}

TEST_F(QueryTest, AFailedFirstAnswerLeavesNoFileAndARepeatReplacesTheOldOne) {
    // The bad date makes the run fail before there is any earlier answer, and no partial file may
    // remain.
    EXPECT_FALSE(run(session(), query("Contact Date", "Check >=3/32/93"), {}, "MVREPORT.DB"));
    EXPECT_FALSE(session().exists("MVREPORT"));
    ASSERT_TRUE(run(session(), query("Which", "Check 11"), {}, "MVREPORT.DB"));
    db::Cursor browser = open("MVREPORT");  // an open cursor on the answer follows the replacement
    EXPECT_EQ(browser.recordCount(), 1);
    ASSERT_TRUE(run(session(), query("Which", "Check 1 OR 11"), {}, "MVREPORT.DB"));
    EXPECT_EQ(answer("MVREPORT"), "\"; DROP TABLE MERRIVAN;1|Bolt;1|Crane;11");
    // The cursor was opened when the answer had one record. After the second run it counts the
    // three new ones and stands on record 1, without being reopened.
    EXPECT_EQ(browser.recordCount(), 3);
    EXPECT_EQ(browser.recNo(), 1);
}

}  // namespace
}  // namespace merrivan::qbe

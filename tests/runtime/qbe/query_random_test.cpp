// Random query texts from the query's own words: the reader never crashes and every refusal names
// its place; random well-formed conditions always become SQL that SQLite takes.
#include <gtest/gtest.h>

#include <random>

#include "db_fixture.h"
#include "merrivan/qbe/query.h"

namespace merrivan::qbe {
namespace {

// The Acme record has a value in all five fields, while the Bolt record has just its name, so
// conditions meet both filled and blank values. The field types A, D, N and S let a random cell be
// read as text, date or number.
class QueryRandomTest : public merrivan::testing::DbTest {
  protected:
    void SetUp() override {
        create("MERRIVAN.DB",
               {{"Company Name", "A20"},
                {"Zip", "A10"},
                {"Contact Date", "D"},
                {"ThisRecNum", "N"},
                {"Which", "S"}},
               1);
        insertRows("MERRIVAN",
                   {{"Acme", "02100", "3/1/1993", "1", "21"}, {"Bolt", "", "", "", ""}});
    }
};

// Joins pieces with nothing between them, so words also run together: "Zip" then "7" gives Zip7, a
// name the table does not have.
std::string randomQuery(std::mt19937& rng) {
    // The repeated bars and line breaks raise their odds, since a query's layout is made of them.
    // ~V and ~W match the variables the first test passes in.
    static const char* const kWords[] = {
        "QUERY",
        "ENDQUERY",
        "MERRIVAN.DB",
        "|",
        "|",
        "|",
        "\n",
        "\n",
        " ",
        "  ",
        "Check",
        "check",
        "BLANK",
        "NOT",
        "OR",
        ",",
        ">=",
        "<=",
        "<",
        ">",
        "=",
        "\"",
        "\\",
        "~V",
        "~W",
        "Zip",
        "Company Name",
        "Contact Date",
        "ThisRecNum",
        "Which",
        "3/1/93",
        "1993-03-31",
        "2/30/93",
        "7",
        "-3.5",
        "x' OR '1'='1",
        "\"; DROP TABLE MERRIVAN",
        "Acme",
        "~",
        "\t",
    };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    // Both ends count, so a text may get no words at all; without the fixed start and end it is
    // then empty.
    std::uniform_int_distribution<int> length(0, 40);
    std::string text;
    // Most texts start like a query, so that the deeper parts are reached.
    if (rng() % 4 != 0) {
        text = "QUERY\nMERRIVAN.DB | ";
    }
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        text += kWords[pick(rng)];
    }
    // About a third of the texts get no closing word here, which exercises the unfinished query.
    if (rng() % 3 != 0) {
        text += "\nENDQUERY";
    }
    return text;
}

TEST_F(QueryRandomTest, EveryTextIsAnsweredOrRefusedWithItsPlace) {
    // The fixed seed makes a failing text come back on the next run. The distributions are left to
    // the standard library, so another library may build other texts from it.
    std::mt19937 rng(20240601);
    // V holds two conditions and W holds none, so replacement can both add to a cell and empty it.
    const Variables vars = {{"V", ">=3/1/93,<=3/31/93"}, {"W", ""}};
    for (int i = 0; i < 3000; ++i) {
        const std::string text = randomQuery(rng);
        auto rows = run(session(), text, vars, ":PRIV:ANSWER.DB");
        if (rows) {
            continue;
        }
        const Status& s = rows.status();
        // Any other code, such as one for a failed SQL statement, means a bad text got past the
        // reader.
        EXPECT_TRUE(s.code() == ErrorCode::kSyntax || s.code() == ErrorCode::kNotFound ||
                    s.code() == ErrorCode::kInvalidValue)
            << text << "\n"
            << s.message();
        // Searching backwards from position 0 is a starts-with test. Refusals about the table
        // itself carry no line and column, so they are matched by their wording.
        EXPECT_TRUE(s.message().rfind("Query line ", 0) == 0 ||
                    s.message() == "MERRIVAN.DB does not exist." ||
                    s.message().find("can not name a table") != std::string::npos ||
                    s.message().find("does not exist") != std::string::npos)
            << text << "\n"
            << s.message();
    }
}

TEST_F(QueryRandomTest, WellFormedRandomConditionsAlwaysRun) {
    std::mt19937 rng(7);
    // Entry k goes with entry k of kFields, so both arrays must keep the same length and order.
    // The two BLANK forms come first because they fit any field.
    static const char* const kTests[] = {"BLANK",    "NOT BLANK",   ">=3/1/93", "<=1993-12-31",
                                         "=7",       "<-3.5",       ">1",       "Acme",
                                         "\"a, b\"", "x' OR '1'='1"};
    const char* const kFields[] = {"Contact Date", "Contact Date", "Contact Date", "Contact Date",
                                   "ThisRecNum",   "ThisRecNum",   "Which",        "Company Name",
                                   "Company Name", "Zip"};
    for (int i = 0; i < 200; ++i) {
        // One cell per field, each an OR of ANDs of tests that fit the field.
        std::string header = "MERRIVAN.DB";
        std::string row = "           ";
        for (const char* field : {"Company Name", "Zip", "Contact Date", "ThisRecNum", "Which"}) {
            std::string cell = rng() % 2 ? "Check" : "";
            if (rng() % 2) {
                const int alternatives = 1 + static_cast<int>(rng() % 3);
                for (int a = 0; a < alternatives; ++a) {
                    const int tests = 1 + static_cast<int>(rng() % 2);
                    // The leading space keeps "Check" apart from its first condition. Two
                    // alternatives may give "Check BLANK,>1 OR NOT BLANK" for Which.
                    cell += a ? " OR " : " ";
                    for (int t = 0; t < tests; ++t) {
                        std::size_t k;
                        // Draws again until the test fits the field. This ends because indexes 0
                        // and 1 are accepted for all fields; for Zip, just 0, 1 and 9 pass.
                        do {
                            k = rng() % std::size(kTests);
                        } while (k >= 2 && std::string(kFields[k]) != field);
                        cell += (t ? "," : "") + std::string(kTests[k]);
                    }
                }
            }
            header += std::string(" | ") + field;
            row += " | " + cell;
        }
        const std::string text = "QUERY\n" + header + " |\n" + row + " |\nENDQUERY\n";
        auto rows = run(session(), text, {}, ":PRIV:ANSWER.DB");
        if (!rows) {
            EXPECT_EQ(rows.status().message(), "Query line 2, column 1: no field is checked.")
                << text;
        }
    }
}

}  // namespace
}  // namespace merrivan::qbe

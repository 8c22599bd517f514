// The thirty report views: each code's title, and which records of the fixture table its query
// selects into MVREPORT.DB (sorted by Company Name).
#include "report_fixture.h"

#include "merrivan/db/transaction.h"
#include "merrivan/forms/report_command.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms {
namespace {

using testing::ReportFixture;

class ReportViews : public ReportFixture {};

TEST_F(ReportViews, EachCodeHasItsTitleAndSelectsItsRecords) {
    struct Case {
        int which;
        const char* title;
        const char* selected;  // initials of the Company Names, in Company Name order
    };
    // The range is March 1993. Addresses: Alpha … Delta; phone/fax: Echo … Hotel.
    const Case cases[] = {
        {1, "Addresses", "ABCD"},
        {2, "Addresses Contacted", "AC"},
        {3, "Addresses Followed Up", "BC"},
        {4, "Addresses Not Contacted", "BD"},
        {5, "Addresses Not Followed Up", "AD"},
        {6, "Addresses by Date", "ACD"},
        {7, "Addresses Contacted by Date", "A"},
        {8, "Addresses Followed Up by Date", "B"},
        {9, "Addresses Not Contacted by Date", "D"},
        {10, "Addresses Not Followed Up by Date", "AD"},
        {11, "Phone/Fax", "EFGH"},
        {12, "Phone/Fax Contacted", "EG"},
        {13, "Phone/Fax Followed Up", "EH"},
        {14, "Phone/Fax Not Contacted", "FH"},
        {15, "Phone/Fax Not Followed Up", "FG"},
        {16, "Phone/Fax by Date", "FG"},
        {17, "Phone/Fax Contacted by Date", "E"},
        {18, "Phone/Fax Followed Up by Date", "E"},
        {19, "Phone/Fax Not Contacted by Date", "F"},
        {20, "Phone/Fax Not Followed Up by Date", "FG"},
        {21, "All Information", "ABCDEFGH"},
        {22, "All Contacted", "ACEG"},
        {23, "All Followed Up", "BCEH"},
        {24, "All Not Contacted", "BDFH"},
        {25, "All Not Followed Up", "ADFG"},
        {26, "All by Date", "ACDFG"},
        {27, "All Contacted by Date", "AE"},
        {28, "All Followed Up by Date", "BE"},
        {29, "All Not Contacted by Date", "DF"},
        {30, "All Not Followed Up by Date", "ADFG"},
    };
    createFixtureContacts();
    ReportProduction production;
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.which));
        const ReportRequest request{c.which, "3/1/1993", "3/31/1993", 1};
        EXPECT_EQ(reportView(request).title, c.title);
        auto rows = production.produce(session(), request);
        ASSERT_TRUE(rows.isOk()) << rows.status().message();
        EXPECT_EQ(initials("MVREPORT"), c.selected);
        EXPECT_EQ(rows.value(), static_cast<std::int64_t>(std::string(c.selected).size()));
    }
}

TEST_F(ReportViews, TheRangeIsTheTwoDatesBothIncludedAndAnEndBeforeTheStartSelectsNothing) {
    createFixtureContacts();
    ReportProduction production;
    EXPECT_EQ(reportView({26, "3/1/1993", "3/31/1993", 1}).variables.at("DATE"),
              ">=3/1/1993,<=3/31/1993");
    ASSERT_TRUE(production.produce(session(), {26, "3/31/1993", "3/31/1993", 1}).isOk());
    EXPECT_EQ(initials("MVREPORT"), "F");  // a one-day range
    auto none = production.produce(session(), {26, "3/31/1993", "3/1/1993", 1});
    ASSERT_TRUE(none.isOk());
    EXPECT_EQ(none.value(), 0);
    // A range without its dates (a hand-edited SUMUPBOX.DB) is the query's error; the answer
    // before stays as it was.
    auto broken = production.produce(session(), {26, "", "", 1});
    EXPECT_FALSE(broken.isOk());
}

TEST_F(ReportViews, TheSortIsOnTheChosenFieldThenCompanyName) {
    createFixtureContacts();
    ReportProduction production;
    struct Case {
        int sortHow;
        const char* order;
    };
    // Zips: B D F H 02100, A G 02200, C E 02300. Contact dates: blanks first, then Golf 2/2,
    // Echo 3/3, Alpha 3/10, Charlie 4/2.
    for (const Case& c : {Case{1, "ABCDEFGH"}, Case{4, "BDFHAGCE"}, Case{6, "BDFHGEAC"}}) {
        SCOPED_TRACE(c.sortHow);
        ASSERT_TRUE(production.produce(session(), {21, "", "", c.sortHow}).isOk());
        EXPECT_EQ(initials("MVREPORT"), c.order);
    }
}

TEST_F(ReportViews, ARepeatedReportOnAnUnchangedTableReadsNothingAgain) {
    createFixtureContacts();
    ReportProduction production;
    ASSERT_TRUE(production.produce(session(), {21, "", "", 1}).isOk());
    EXPECT_FALSE(production.lastAnswerReused());
    ASSERT_TRUE(production.produce(session(), {21, "", "", 1}).isOk());
    EXPECT_TRUE(production.lastAnswerReused());

    // Another view, or a changed contact record, is worked out afresh.
    ASSERT_TRUE(production.produce(session(), {22, "", "", 1}).isOk());
    EXPECT_FALSE(production.lastAnswerReused());
    EXPECT_EQ(initials("MVREPORT"), "ACEG");
    {
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN");
        ASSERT_TRUE(c.edit().isOk());
        ASSERT_TRUE(c.moveTo(2).isOk());
        ASSERT_TRUE(c.setText("Contact Date", "3/9/93").isOk());
        ASSERT_TRUE(std::move(c).close().isOk());
    }
    ASSERT_TRUE(production.produce(session(), {22, "", "", 1}).isOk());
    EXPECT_FALSE(production.lastAnswerReused());
    EXPECT_EQ(initials("MVREPORT"), "ABCEG");
}

// What the status line is told while a report is made: the walk's count as it goes, then the
// query and the sort; nothing for a repeat that reads no record.
TEST_F(ReportViews, TheWorkTellsItsProgressInOrder) {
    {
        auto tx = session().transaction();  // one write for the lot
        ASSERT_TRUE(tx.isOk());
        createContacts(1500);
        ASSERT_TRUE(tx->commit().isOk());
    }
    ReportProduction production;
    std::vector<std::string> told;
    auto tell = [&](const std::string& text) { told.push_back(text); };
    ASSERT_TRUE(production.produce(session(), {21, "", "", 1}, tell).isOk());
    ASSERT_GE(told.size(), 4u);
    const std::string numbering = "Numbering contact records: ";
    long done = 0;
    for (size_t i = 0; i + 2 < told.size(); ++i) {
        ASSERT_EQ(told[i].rfind(numbering, 0), 0u) << told[i];
        const std::string count = told[i].substr(numbering.size());
        const long now = std::stol(count);
        EXPECT_GT(now, done) << told[i];
        EXPECT_LE(now, 1500) << told[i];
        EXPECT_EQ(count.substr(count.find(" of ")), " of 1500") << told[i];
        done = now;
    }
    EXPECT_EQ(told[told.size() - 2], "Selecting the report records...");
    EXPECT_EQ(told.back(), "Sorting the report records...");

    told.clear();
    ASSERT_TRUE(production.produce(session(), {21, "", "", 1}, tell).isOk());
    EXPECT_TRUE(told.empty()) << told.front();
}

}  // namespace
}  // namespace merrivan::forms

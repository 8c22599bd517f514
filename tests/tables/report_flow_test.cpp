// The report round trip on the engine: number the contact records, select into MVREPORT.DB, sort,
// change a report record, write the changed records back by ThisRecNum.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/transaction.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/report_query.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {
namespace {

using merrivan::testing::DbTest;

// Gives each test five contacts whose blanks and dates decide which of them a query selects.
class ReportFlowTest : public DbTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(createContactTableIfMissing(session()).value());
        db::Cursor c = open("MERRIVAN");
        ASSERT_TRUE(c.edit());
        struct Contact {
            const char* company;
            const char* address;
            const char* zip;
            const char* contactDate;
            const char* inputDate;
        };
        // Entered out of key order on purpose: the table lists them as Acme, Bolt, Crane, Delta,
        // Echo, and the numbering follows that order.
        const Contact contacts[] = {
            {"Delta", "4 Elm", "02100", "", "3/5/93"}, {"Acme", "", "02300", "", "3/1/93"},
            {"Crane", "", "02100", "", "3/31/93"},     {"Bolt", "", "02200", "3/9/93", "3/2/93"},
            {"Echo", "", "02100", "", "4/1/93"},
        };
        for (const Contact& k : contacts) {
            ASSERT_TRUE(c.insertRecord());
            ASSERT_TRUE(c.setText("Company Name", k.company));
            ASSERT_TRUE(c.setText("Address Line 1", k.address));
            ASSERT_TRUE(c.setText("Zip", k.zip));
            ASSERT_TRUE(c.setText("Contact Date", k.contactDate));
            ASSERT_TRUE(c.setText("Input Date", k.inputDate));
            ASSERT_TRUE(c.post());
        }
        ASSERT_TRUE(std::move(c).close());
    }

    // Numbers the contacts in key order and clears their change marks. It has no post(), so each
    // record's edits are kept by moving on or by closing.
    void numberingWalk() {
        db::Cursor c = open("merrivan");
        ASSERT_TRUE(c.edit());
        // Ends when n runs ahead of the cursor: after the fifth record n is 6 and next() has no
        // sixth to reach, which is why its result is ignored.
        for (double n = 1; n <= static_cast<double>(c.recNo()); n += 1) {
            ASSERT_TRUE(c.setValue("ThisRecNum", db::Value(n)));
            ASSERT_TRUE(c.setText("ModRec", "N"));
            (void)c.next();
        }
        ASSERT_TRUE(std::move(c).close());
    }
};

// Numbering, selection and sorting share one transaction; the numbers must be in place before the
// query copies them, since they are the only way back to the contacts.
TEST_F(ReportFlowTest, PhoneFaxNotContactedByDateSortedByZipThenWrittenBack) {
    auto tx = session().transaction();
    ASSERT_TRUE(tx);
    numberingWalk();
    EXPECT_EQ(column("MERRIVAN", "ThisRecNum"), "1|2|3|4|5");
    EXPECT_EQ(column("MERRIVAN", "ModRec"), "N|N|N|N|N");
    // Which 19: address blank, phone and fax anything, contact date blank, input date in March.
    const qbe::Variables vars = {{"ADDR", "BLANK"},
                                 {"PH", "BLANK OR NOT BLANK"},
                                 {"FAX", "BLANK OR NOT BLANK"},
                                 {"CDATE", "BLANK"},
                                 {"FDATE", ""},
                                 {"DATE", ">=3/1/93,<=3/31/93"}};
    // Delta drops out for its address, Bolt for its contact date and Echo for 4/1/93. Acme on 3/1
    // and Crane on 3/31 stay, so both ends of the range count.
    auto rows = qbe::run(session(), kReportQuery, vars, kReportTableName);
    ASSERT_TRUE(rows) << rows.status().message();
    EXPECT_EQ(rows.value(), 2);
    // Zip 02100 comes before 02300, which puts Crane ahead of Acme, the reverse of key order.
    ASSERT_TRUE(session().sort("MVREPORT", {"Zip", "Company Name"}));
    ASSERT_TRUE(tx->commit());
    EXPECT_EQ(column("MVREPORT", "Company Name"), "Crane|Acme");
    // Sorting moves the rows but not their numbers: Crane still carries 3, its place among the
    // contacts.
    EXPECT_EQ(column("MVREPORT", "ThisRecNum"), "3|1");
    EXPECT_EQ(session().describe("MVREPORT").value(), reportTable());

    // The browser changes Crane's response and its name, marking the record.
    {
        // A newly opened cursor stands on the first record, here Crane because of the sort.
        db::Cursor browser = open("MVREPORT");
        ASSERT_TRUE(browser.edit());
        ASSERT_TRUE(browser.setText("ModRec", "Y"));
        ASSERT_TRUE(browser.setText("Response", "Interview"));
        ASSERT_TRUE(browser.setText("Company Name", "Crane Ltd"));
        ASSERT_TRUE(std::move(browser).close());
    }
    // Return: every marked record over the contact record with the same ThisRecNum.
    {
        auto back = session().transaction();
        db::Cursor report = open("MVREPORT");
        db::Cursor contact = open("MERRIVAN");
        ASSERT_TRUE(contact.edit());
        for (std::int64_t n = 1; n <= report.recordCount(); ++n) {
            if (report.text("ModRec").value() == "Y") {
                // The search goes by number because the company name, the contact table's key, may
                // have been changed in the report.
                auto found =
                    contact.locateFirstValue("ThisRecNum", report.value("ThisRecNum").value());
                // Two checks in one: the search ran without error, and it found a record.
                ASSERT_TRUE(found && found.value());
                ASSERT_TRUE(contact.copyRecordFrom(report));
            }
            (void)report.next();
        }
        // Closing comes before the commit so that the copied record, which has no post() of its
        // own, is part of the transaction.
        ASSERT_TRUE(std::move(contact).close());
        ASSERT_TRUE(back->commit());
    }
    // The record took its new place in key order; the others are untouched.
    EXPECT_EQ(column("MERRIVAN", "Company Name"), "Acme|Bolt|Crane Ltd|Delta|Echo");
    EXPECT_EQ(column("MERRIVAN", "Response"), "||Interview||");
    // The copy brings the mark along, so Crane's contact keeps its Y until the next numbering walk
    // sets it to N.
    EXPECT_EQ(column("MERRIVAN", "ModRec"), "N|N|Y|N|N");
    // The numbers still run in sequence because "Crane Ltd" also sorts between Bolt and Delta.
    EXPECT_EQ(column("MERRIVAN", "ThisRecNum"), "1|2|3|4|5");
}

TEST_F(ReportFlowTest, AnEmptySelectionLeavesAnEmptyReportTable) {
    ASSERT_TRUE(createIfMissing(session(), kReportTableName, reportTable()).value());
    // Only Delta has an address and only Bolt a contact date, so no contact meets both conditions.
    const qbe::Variables vars = {{"ADDR", "NOT BLANK"},  {"PH", ""},    {"FAX", ""},
                                 {"CDATE", "NOT BLANK"}, {"FDATE", ""}, {"DATE", ""}};
    auto rows = qbe::run(session(), kReportQuery, vars, kReportTableName);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows.value(), 0);
    // Selecting nothing is a success with a count of 0, and the table must still be there to open.
    EXPECT_TRUE(open("MVREPORT").isEmpty());
}

}  // namespace
}  // namespace merrivan::tables

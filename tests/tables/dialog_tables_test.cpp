// The dialogs' tables read and written as their records: SEEKBOX.DB's search entries, PAPERBOX.DB's
// print choices and SUMUPBOX.DB's report requests, on real files.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {
namespace {

using merrivan::testing::DbTest;

class DialogTables : public DbTest {
  protected:
    std::int64_t records(std::string_view name) { return open(std::string(name)).recordCount(); }
};

TEST_F(DialogTables, ATableThatIsNotThereIsTheEnginesErrorNotBlankValues) {
    Result<SearchEntries> entries = readSearchEntries(session());
    ASSERT_FALSE(entries);
    EXPECT_EQ(entries.status().code(), ErrorCode::kNotFound);
    EXPECT_NE(entries.status().message().find("SEEKBOX"), std::string::npos)
        << entries.status().message();
    EXPECT_FALSE(writeSearchEntries(session(), {"Acme", "Company Name"}));
    EXPECT_FALSE(readPrintChoices(session()));
    EXPECT_FALSE(readReportRequest(session()));
    EXPECT_FALSE(addReportRequest(session()));
    EXPECT_FALSE(session().exists(kSeekBoxName));  // nothing was made on the way
}

TEST_F(DialogTables, SearchEntriesKeepOneRecordAddedOnlyWhenThereIsNone) {
    ASSERT_TRUE(createIfMissing(session(), kSeekBoxName, seekBoxTable()));
    EXPECT_EQ(readSearchEntries(session()).value(), (SearchEntries{"", ""}));

    Result<bool> added = writeSearchEntries(session(), {"", "Company Name"});
    ASSERT_TRUE(added) << added.status().message();
    EXPECT_TRUE(added.value());
    added = writeSearchEntries(session(), {"Acme", "City"});
    ASSERT_TRUE(added) << added.status().message();
    EXPECT_FALSE(added.value());
    EXPECT_EQ(records(kSeekBoxName), 1);
    EXPECT_EQ(readSearchEntries(session()).value(), (SearchEntries{"Acme", "City"}));

    // A value longer than its field is refused by name, and nothing of the write goes in.
    Status tooLong = writeSearchEntries(session(), {"Beta", std::string(31, 'x')}).status();
    EXPECT_EQ(tooLong.code(), ErrorCode::kInvalidValue);
    EXPECT_NE(tooLong.message().find("FieldName"), std::string::npos) << tooLong.message();
    EXPECT_EQ(readSearchEntries(session()).value(), (SearchEntries{"Acme", "City"}));
}

TEST_F(DialogTables, PrintChoicesAreReadAsTheDialogLeftThem) {
    ASSERT_TRUE(createIfMissing(session(), kPaperBoxName, paperBoxTable()));
    Result<PrintChoices> none = readPrintChoices(session());
    ASSERT_TRUE(none) << none.status().message();
    EXPECT_EQ(none->type, "");
    EXPECT_TRUE(none->from.isBlank());
    EXPECT_FALSE(none->list);

    insertRows("PAPERBOX.DB", {{"2", "4", "2", "Y"}});
    Result<PrintChoices> range = readPrintChoices(session());
    ASSERT_TRUE(range) << range.status().message();
    EXPECT_EQ(range->type, "2");
    EXPECT_EQ(range->from, db::Value(2.0));
    EXPECT_EQ(range->to, db::Value(4.0));
    EXPECT_TRUE(range->list);
}

TEST_F(DialogTables, EachReportRequestGoesIntoAFreshFirstRecord) {
    ASSERT_TRUE(createIfMissing(session(), kSumUpBoxName, sumUpBoxTable()));
    // A table with no record: writing has nowhere to go.
    EXPECT_FALSE(writeReportRequest(session(), {1, "", "", 1}));

    ASSERT_TRUE(addReportRequest(session()));
    ASSERT_TRUE(writeReportRequest(session(), {19, "3/31/1993", "3/31/1993", 4}));
    EXPECT_EQ(readReportRequest(session()).value(),
              (ReportRequest{19, "3/31/1993", "3/31/1993", 4}));

    // The next opening's record goes in front and reads blank; the older one stays as it was.
    ASSERT_TRUE(addReportRequest(session()));
    EXPECT_EQ(readReportRequest(session()).value(), (ReportRequest{0, "", "", 0}));
    ASSERT_TRUE(writeReportRequest(session(), {24, "", "", 2}));
    EXPECT_EQ(records(kSumUpBoxName), 2);
    db::Cursor older = open("SUMUPBOX.DB");
    ASSERT_TRUE(older.last());
    EXPECT_EQ(older.text("Which").value(), "19");

    // A date the field refuses is named, and the request is not half written.
    Status bad = writeReportRequest(session(), {5, "2/30/1993", "", 1});
    EXPECT_EQ(bad.code(), ErrorCode::kInvalidValue);
    EXPECT_NE(bad.message().find("StartDate"), std::string::npos) << bad.message();
    EXPECT_EQ(readReportRequest(session()).value(), (ReportRequest{24, "", "", 2}));
}

}  // namespace
}  // namespace merrivan::tables

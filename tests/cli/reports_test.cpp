// What `merrivan due`, `log` and `stats` show, around a fixed today.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>

#include "cli_fixture.h"
#include "merrivan/cli/contact_stats.h"
#include "merrivan/cli/follow_ups.h"
#include "merrivan/testing/pdf_text.h"

namespace merrivan::cli::testing {
namespace {

// Today is 3/10/2026 (the fixture's clock). Follow Up Date is the day the user followed up: a
// contact waits for a follow-up when it was contacted, is not followed up and has no Response.
std::vector<Fields> followUps() {
    return {
        {{"Company Name", "Late Ltd"},
         {"Contact Date", "2/22/2026"},
         {"Phone Number", "1"},
         {"Contact Name", "Ann"},
         {"Type of Job", "Cook"}},
        {{"Company Name", "Today Inc"}, {"Contact Date", "3/3/2026"}, {"Phone Number", "2"}},
        {{"Company Name", "Edge Co"}, {"Contact Date", "3/10/2026"}, {"Phone Number", "3"}},
        {{"Company Name", "Beyond Co"}, {"Contact Date", "3/11/2026"}, {"Phone Number", "4"}},
        {{"Company Name", "Yesterday"},
         {"Contact Date", "3/2/2026"},
         {"Phone Number", "5"},
         {"Contact Name", "Bo Ek"}},
        // Waiting for nothing: followed up, answered, or never contacted (a Follow Up Date
        // alone, as a user who kept it as a reminder would have, is not a due date).
        {{"Company Name", "Followed Up"},
         {"Contact Date", "2/1/2026"},
         {"Follow Up Date", "2/8/2026"},
         {"Phone Number", "6"}},
        {{"Company Name", "Answered"},
         {"Contact Date", "2/1/2026"},
         {"Response", "No thanks"},
         {"Phone Number", "7"}},
        {{"Company Name", "Not Contacted"}, {"Follow Up Date", "3/12/2026"}, {"Phone Number", "8"}},
    };
}

// The Company column of the due list's text, line by line (a header without the column fails).
std::vector<std::string> companiesListed(const std::string& dueText) {
    std::vector<std::string> listed;
    std::istringstream lines(dueText);
    std::string header;
    std::getline(lines, header);
    const std::size_t from = header.find("Company");
    const std::size_t to = header.find("Contact ");
    if (from == std::string::npos || to == std::string::npos || from >= to) {
        ADD_FAILURE() << "no Company column in: " << header;
        return listed;
    }
    for (std::string line; std::getline(lines, line);) {
        std::string company = line.substr(from, to - from);
        company.erase(company.find_last_not_of(' ') + 1);
        listed.push_back(company);
    }
    return listed;
}

TEST(DueCommand, WaitingContactsLateOrDueWithinTheDaysOldestFirst) {
    DataDir dir;
    dir.add(followUps());
    CommandRun week = dir.run({"due"});
    EXPECT_EQ(week.status, 0);
    EXPECT_EQ(week.out,
              "Contacted  Since    Due          Company    Contact  Phone  Job\n"
              "2/22/2026  16 days  9 days late  Late Ltd   Ann      1      Cook\n"
              "3/2/2026   8 days   1 day late   Yesterday  Bo Ek    5\n"
              "3/3/2026   7 days   today        Today Inc           2\n"
              "3/10/2026  0 days   in 7 days    Edge Co             3\n");
    CommandRun none = dir.run({"due", "--days", "0"}, db::Date(2026, 2, 1));
    EXPECT_EQ(none.out, "No follow-ups are due in the next 0 days.\n");
    // A Contact Date still to come (typed ahead) counts from that day.
    std::string more = dir.run({"due", "--days=8"}).out;
    EXPECT_NE(more.find("3/11/2026  in 1 day  in 8 days    Beyond Co"), std::string::npos) << more;
    // Counted in calendar days, across the end of February.
    CommandRun february = dir.run({"due", "--days", "1"}, db::Date(2026, 2, 28));
    EXPECT_EQ(february.out,
              "Contacted  Since   Due       Company   Contact  Phone  Job\n"
              "2/22/2026  6 days  in 1 day  Late Ltd  Ann      1      Cook\n");
    // --after moves the due day: the same day as the contact, or a month on.
    CommandRun sameDay = dir.run({"due", "--after", "0", "--days", "0"});
    EXPECT_EQ(sameDay.out,
              "Contacted  Since    Due           Company    Contact  Phone  Job\n"
              "2/22/2026  16 days  16 days late  Late Ltd   Ann      1      Cook\n"
              "3/2/2026   8 days   8 days late   Yesterday  Bo Ek    5\n"
              "3/3/2026   7 days   7 days late   Today Inc           2\n"
              "3/10/2026  0 days   today         Edge Co             3\n");
    EXPECT_EQ(dir.run({"due", "--after=30", "--days", "0"}).out,
              "No follow-ups are due in the next 0 days.\n");
}

// The main form's count is the same rule in SQL: it must agree with the list, day by day.
TEST(DueCommand, TheCountInSqlAgreesWithTheList) {
    DataDir dir;
    dir.add(followUps());
    Result<DataSession> data = DataSession::open(dir.path(), DataSession::Access::kReadOnly);
    ASSERT_TRUE(data) << data.status().message();
    std::vector<ContactRow> rows = dir.contacts();
    Result<FollowUpCount> byDefault = countFollowUpsDue(data->session(), db::Date(2026, 3, 10), {});
    ASSERT_TRUE(byDefault) << byDefault.status().message();
    EXPECT_EQ(byDefault->due, 4);
    EXPECT_EQ(byDefault->late, 2);
    struct Case {
        db::Date today;
        FollowUpWindow window;
    };
    const Case cases[] = {
        {db::Date(2026, 3, 10), {0, 0}},    {db::Date(2026, 3, 10), {7, 8}},
        {db::Date(2026, 2, 28), {7, 1}},    {db::Date(2026, 3, 1), {30, 0}},
        {db::Date(2026, 3, 18), {7, 0}},    {db::Date(2027, 1, 1), {36500, 36500}},
        {db::Date(2026, 2, 1), {0, 36500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.display() + " after " + std::to_string(c.window.afterDays) +
                     " within " + std::to_string(c.window.withinDays));
        std::vector<DueContact> listed = dueContacts(rows, c.today, c.window);
        Result<FollowUpCount> counted = countFollowUpsDue(data->session(), c.today, c.window);
        ASSERT_TRUE(counted) << counted.status().message();
        EXPECT_EQ(counted->due, static_cast<std::int64_t>(listed.size()));
        EXPECT_EQ(counted->late, std::count_if(listed.begin(), listed.end(),
                                               [](const DueContact& d) { return d.daysToGo < 0; }));
    }
}

// SQLite picks the contacts that may wait before they are read and ordered; what another program
// stored decides as the cursor reads it: a Follow Up Date that is not a date reads blank (the
// contact waits), a Response of any text, a number too, is an answer.
TEST(DueCommand, StoredValuesAnotherProgramWroteCountAsTheyRead) {
    DataDir dir;
    struct Case {
        const char* company;
        const char* set;  // SQL assignments for the contact
        bool listed;
    };
    const Case cases[] = {
        {"Blank", "\"Follow Up Date\" = NULL, \"Response\" = NULL", true},
        {"Empty", "\"Follow Up Date\" = '', \"Response\" = ''", true},
        {"Followed", "\"Follow Up Date\" = '2026-03-02'", false},
        {"LeapDay", "\"Follow Up Date\" = '2024-02-29'", false},
        {"NoSuchDay", "\"Follow Up Date\" = '2026-02-30'", true},
        {"NoLeapDay", "\"Follow Up Date\" = '1900-02-29'", true},
        {"YearNought", "\"Follow Up Date\" = '0000-01-01'", true},
        {"Words", "\"Follow Up Date\" = 'next week'", true},
        {"Spaced", "\"Follow Up Date\" = ' 2026-03-02'", true},
        {"Number", "\"Follow Up Date\" = 20260302", true},
        {"Answered", "\"Response\" = 'No'", false},
        {"NumberAnswer", "\"Response\" = 0", false},
        {"EmptyBlob", "\"Response\" = X''", true},
    };
    std::vector<Fields> contacts;
    for (const Case& c : cases) {
        contacts.push_back({{"Company Name", c.company}, {"Contact Date", "3/1/2026"}});
    }
    dir.add(contacts);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").c_str(), &db), SQLITE_OK);
    for (const Case& c : cases) {
        const std::string sql = std::string("UPDATE MERRIVAN SET ") + c.set +
                                " WHERE \"Company Name\" = '" + c.company + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.listed) {
            expected.push_back(c.company);
        }
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // The list as the cursors read the table, and as the command reads it.
    std::vector<std::string> fromRows;
    for (const DueContact& d : dueContacts(dir.contacts(), db::Date(2026, 3, 10), {})) {
        fromRows.push_back(textOf(d.row, contact::kCompanyName));
    }
    EXPECT_EQ(fromRows, expected);
    CommandRun due = dir.run({"due"});
    ASSERT_EQ(due.status, 0) << due.err;
    const std::vector<std::string> listed = companiesListed(due.out);
    EXPECT_EQ(listed, expected);
}

// The same for the Contact Date, a text that holds a NUL, and the last day a date can hold: the
// due list and the calendar take exactly the contacts the rule takes on the rows the cursors read.
TEST(DueCommand, StoredContactDatesCountAsTheyReadInTheListAndTheCalendar) {
    DataDir dir;
    struct Case {
        const char* company;
        const char* set;  // SQL assignments for the contact
        bool listed;      // in the due list of 3/10/2026
        bool inCalendar;  // waits at all
    };
    const Case cases[] = {
        {"Dated", "\"Contact Date\" = '2026-03-01'", true, true},
        {"LeapDay", "\"Contact Date\" = '2024-02-29'", true, true},
        {"NoContact", "\"Contact Date\" = NULL", false, false},
        {"EmptyDate", "\"Contact Date\" = ''", false, false},
        {"Spaced", "\"Contact Date\" = ' 2026-03-01'", false, false},
        {"SpaceAfter", "\"Contact Date\" = '2026-03-01 '", false, false},
        {"WithTime", "\"Contact Date\" = '2026-03-01 10:00'", false, false},
        {"NoSuchDay", "\"Contact Date\" = '2026-02-30'", false, false},
        {"NoLeapDay", "\"Contact Date\" = '1900-02-29'", false, false},
        {"YearNought", "\"Contact Date\" = '0000-12-31'", false, false},
        {"Typed", "\"Contact Date\" = '3/1/2026'", false, false},
        {"Number", "\"Contact Date\" = 20260301", false, false},
        {"Blob", "\"Contact Date\" = X'323032362D30332D3031'", false, false},
        {"NulAfter", "\"Contact Date\" = CAST(X'323032362D30332D30310078' AS TEXT)", false, false},
        {"NulFollowUp", "\"Follow Up Date\" = CAST(X'323032362D30332D30320078' AS TEXT)", true,
         true},
        {"NulAnswer", "\"Response\" = CAST(X'0078' AS TEXT)", false, false},
        {"LastDay", "\"Contact Date\" = '9999-12-24'", false, true},
        {"PastLastDay", "\"Contact Date\" = '9999-12-25'", false, false},
    };
    std::vector<Fields> contacts;
    for (const Case& c : cases) {
        contacts.push_back({{"Company Name", c.company}, {"Contact Date", "3/1/2026"}});
    }
    dir.add(contacts);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").c_str(), &db), SQLITE_OK);
    for (const Case& c : cases) {
        const std::string sql = std::string("UPDATE MERRIVAN SET ") + c.set +
                                " WHERE \"Company Name\" = '" + c.company + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    auto byName = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        return names;
    };
    std::vector<std::string> expectedListed;
    std::vector<std::string> expectedInCalendar;
    for (const Case& c : cases) {
        if (c.listed) {
            expectedListed.push_back(c.company);
        }
        if (c.inCalendar) {
            expectedInCalendar.push_back(c.company);
        }
    }
    expectedListed = byName(expectedListed);
    expectedInCalendar = byName(expectedInCalendar);

    // The rule on the rows as the cursors read them.
    std::vector<std::string> fromRows;
    for (const DueContact& d : dueContacts(dir.contacts(), db::Date(2026, 3, 10), {})) {
        fromRows.push_back(textOf(d.row, contact::kCompanyName));
    }
    EXPECT_EQ(byName(fromRows), expectedListed);
    std::vector<std::string> waitingRows;
    for (const ContactRow& row : dir.contacts()) {
        if (followUpDueDay(row, kDefaultFollowUpAfterDays)) {
            waitingRows.push_back(textOf(row, contact::kCompanyName));
        }
    }
    EXPECT_EQ(waitingRows, expectedInCalendar);

    // The due list: its Company column.
    CommandRun due = dir.run({"due"});
    ASSERT_EQ(due.status, 0) << due.err;
    const std::vector<std::string> listed = companiesListed(due.out);
    EXPECT_EQ(byName(listed), expectedListed);

    // The calendar: one event per waiting contact, in key order; the last day a date can hold
    // is the last due day.
    CommandRun calendar = dir.run({"calendar", "-"});
    ASSERT_EQ(calendar.status, 0) << calendar.err;
    std::vector<std::string> events;
    std::istringstream ics(calendar.out);
    for (std::string line; std::getline(ics, line);) {
        const std::string summary = "SUMMARY:Follow up: ";
        if (line.rfind(summary, 0) == 0) {
            events.push_back(line.substr(summary.size(), line.find('\r') - summary.size()));
        }
    }
    EXPECT_EQ(events, expectedInCalendar);
    EXPECT_NE(calendar.out.find("DTSTART;VALUE=DATE:99991231\r\n"), std::string::npos);
}

TEST(DueCommand, CsvAndJsonForAnotherProgram) {
    DataDir dir;
    dir.add({followUps()[0], followUps()[1]});
    EXPECT_EQ(
        dir.run({"due", "--format", "csv"}).out,
        "\"Contacted\",\"Since\",\"Due\",\"Days\",\"Company\",\"Contact\",\"Phone\",\"Job\"\r\n"
        "\"2026-02-22\",\"16\",\"2026-03-01\",\"-9\",\"Late Ltd\",\"Ann\",\"1\",\"Cook\"\r\n"
        "\"2026-03-03\",\"7\",\"2026-03-10\",\"0\",\"Today Inc\",\"\",\"2\",\"\"\r\n");
    EXPECT_EQ(
        dir.run({"due", "--format=json", "--days", "0"}).out,
        "[\n"
        "  {\"Contacted\": \"2026-02-22\", \"Since\": 16, \"Due\": \"2026-03-01\", \"Days\": -9, "
        "\"Company\": \"Late Ltd\", \"Contact\": \"Ann\", \"Phone\": \"1\", \"Job\": \"Cook\"},\n"
        "  {\"Contacted\": \"2026-03-03\", \"Since\": 7, \"Due\": \"2026-03-10\", \"Days\": 0, "
        "\"Company\": \"Today Inc\", \"Contact\": \"\", \"Phone\": \"2\", \"Job\": \"\"}\n"
        "]\n");
    // Nothing due is an empty list, not a sentence another program would have to parse.
    EXPECT_EQ(dir.run({"due", "--format", "json"}, db::Date(2026, 1, 1)).out, "[]\n");
    CommandRun xml = dir.run({"due", "--format", "xml"});
    EXPECT_EQ(xml.status, 2);
    EXPECT_EQ(xml.err.rfind("merrivan due: --format must be csv or json, not xml\n", 0), 0u);
}

TEST(DueCommand, ColumnsLineUpOnTheTerminalWithWideCharacters) {
    DataDir dir;
    dir.add({{{"Company Name", "東京商事"}, {"Contact Date", "3/3/2026"}, {"Phone Number", "1"}},
             {{"Company Name", "Café 😀"},  // an emoji takes two columns
              {"Contact Date", "3/3/2026"},
              {"Phone Number", "2"}},
             {{"Company Name", "Cafe\xcc\x81 Noir"},  // e and a combining accent: one column
              {"Contact Date", "3/3/2026"},
              {"Phone Number", "3"}}});
    EXPECT_EQ(dir.run({"due"}).out,
              "Contacted  Since   Due    Company    Contact  Phone  Job\n"
              "3/3/2026   7 days  today  Cafe\xcc\x81 Noir           3\n"
              "3/3/2026   7 days  today  Café 😀             2\n"
              "3/3/2026   7 days  today  東京商事            1\n");
}

TEST(LogCommand, ContactsMadeInThePeriodOldestFirst) {
    DataDir dir;
    dir.add({{{"Company Name", "March B"}, {"Contact Date", "3/20/2026"}, {"Type of Job", "Cook"}},
             {{"Company Name", "Feb"}, {"Contact Date", "2/28/2026"}},
             {{"Company Name", "March A"},
              {"Contact Date", "3/1/2026"},
              {"Phone Number", "7"},
              {"Contact Name", "Cy"},
              {"Response", "No"}},
             {{"Company Name", "April"}, {"Contact Date", "4/1/2026"}},
             {{"Company Name", "Never"}}});
    CommandRun march = dir.run({"log", "--from", "3/1/2026", "--to", "2026-03-31"});
    EXPECT_EQ(march.status, 0) << march.err;
    EXPECT_EQ(march.out,
              "\"Contact Date\",\"Company Name\",\"Contact Name\",\"Phone Number\",\"Type of "
              "Job\",\"Response\"\r\n"
              "\"2026-03-01\",\"March A\",\"Cy\",\"7\",\"\",\"No\"\r\n"
              "\"2026-03-20\",\"March B\",\"\",\"\",\"Cook\",\"\"\r\n");

    ASSERT_EQ(dir.run({"log", "--from", "3/1/26", "--to", "3/31/26", "march.pdf"}).status, 0);
    std::string pdf = merrivan::testing::pdfText(dir.path() / "march.pdf");
    // It opens with the chart of its period, on a page of its own; the log's pages follow.
    std::size_t logStart = pdf.find("Job Search Activity Log, 3/1/2026 to 3/31/2026");
    EXPECT_NE(logStart, std::string::npos) << pdf;
    EXPECT_LT(pdf.find("Job Search at a Glance, 3/1/2026 to 3/31/2026"), pdf.find('\f'));
    EXPECT_LT(pdf.find("Share answered (%)"), pdf.find('\f'));
    EXPECT_GT(logStart, pdf.find('\f'));
    EXPECT_NE(pdf.find("Page 1 of 1"), std::string::npos);
    EXPECT_NE(pdf.find("Printed 3/10/2026"), std::string::npos);
    EXPECT_LT(pdf.find("March A"), pdf.find("March B"));
    EXPECT_EQ(pdf.find("April"), std::string::npos);

    ASSERT_EQ(dir.run({"log", "--from", "5/1/2026", "--format", "pdf", "may.pdf"}).status, 0);
    EXPECT_NE(merrivan::testing::pdfText(dir.path() / "may.pdf")
                  .find("No contacts were made in this period."),
              std::string::npos);
}

// The same day in key order (which pays no heed to case), and a Contact Date another program
// stored that is not a date ("2026-03-32" sorts among the March dates as text) is no contact.
TEST(LogCommand, TheSameDayInKeyOrderAndAStoredTextThatIsNoDateLeftOut) {
    DataDir dir;
    dir.add({{{"Company Name", "Zed"}, {"Contact Date", "3/5/2026"}},
             {{"Company Name", "able"}, {"Contact Date", "3/5/2026"}},
             {{"Company Name", "Baker"}, {"Contact Date", "3/5/2026"}},
             {{"Company Name", "Odd"}, {"Contact Date", "3/6/2026"}}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE MERRIVAN SET \"Contact Date\" = '2026-03-32' "
                           "WHERE \"Company Name\" = 'Odd'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    CommandRun log = dir.run({"log", "--from", "3/1/2026", "--to", "3/31/2026"});
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.out,
              "\"Contact Date\",\"Company Name\",\"Contact Name\",\"Phone Number\",\"Type of "
              "Job\",\"Response\"\r\n"
              "\"2026-03-05\",\"able\",\"\",\"\",\"\",\"\"\r\n"
              "\"2026-03-05\",\"Baker\",\"\",\"\",\"\",\"\"\r\n"
              "\"2026-03-05\",\"Zed\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(dir.run({"stats"}).out,
              "Month    Entered  Contacted  Followed up  Answered  Response rate\n"
              "2026-03        0          3            0         0             0%\n"
              "Total          0          3            0         0             0%\n");
}

TEST(StatsCommand, PerMonthWithTheResponseRate) {
    DataDir dir;
    dir.add({{{"Company Name", "A"},
              {"Input Date", "2/27/2026"},
              {"Contact Date", "3/2/2026"},
              {"Response", "Yes"}},
             {{"Company Name", "B"},
              {"Input Date", "3/1/2026"},
              {"Contact Date", "3/5/2026"},
              {"Follow Up Date", "4/1/2026"}},
             {{"Company Name", "C"},
              {"Input Date", "3/3/2026"},
              {"Contact Date", "3/9/2026"},
              {"Follow Up Date", "3/20/2026"},
              {"Response", "No"}},
             {{"Company Name", "D"}, {"Input Date", "4/2/2026"}}});
    CommandRun all = dir.run({"stats"});
    EXPECT_EQ(all.out,
              "Month    Entered  Contacted  Followed up  Answered  Response rate\n"
              "2026-02        1          0            0         0              -\n"
              "2026-03        2          3            1         2            67%\n"
              "2026-04        1          0            1         0              -\n"
              "Total          4          3            2         2            67%\n");
    CommandRun april = dir.run({"stats", "--from", "4/1/2026"});
    EXPECT_EQ(april.out,
              "Month    Entered  Contacted  Followed up  Answered  Response rate\n"
              "2026-04        1          0            1         0              -\n"
              "Total          1          0            1         0              -\n");
    EXPECT_EQ(dir.run({"stats", "--to", "1/1/2020"}).out,
              "No contact has a date up to 1/1/2020.\n");
    EXPECT_EQ(dir.run({"stats", "--from", "1/1/2019", "--to", "1/1/2020"}).out,
              "No contact has a date from 1/1/2019 to 1/1/2020.\n");
    DataDir undated;
    undated.add({{{"Company Name", "Acme"}}});
    EXPECT_EQ(undated.run({"stats"}).out, "No contact has a date yet.\n");

    // For another program: the months without the total, the rate a whole percent or null.
    EXPECT_EQ(dir.run({"stats", "--format", "json", "--from", "3/1/2026", "--to", "4/30/2026"}).out,
              "[\n"
              "  {\"Month\": \"2026-03\", \"Entered\": 2, \"Contacted\": 3, \"Followed up\": 1, "
              "\"Answered\": 2, \"Response rate\": 67},\n"
              "  {\"Month\": \"2026-04\", \"Entered\": 1, \"Contacted\": 0, \"Followed up\": 1, "
              "\"Answered\": 0, \"Response rate\": null}\n"
              "]\n");
    EXPECT_EQ(dir.run({"stats", "--format", "csv", "--from", "4/1/2026"}).out,
              "\"Month\",\"Entered\",\"Contacted\",\"Followed up\",\"Answered\",\"Response "
              "rate\"\r\n"
              "\"2026-04\",\"1\",\"0\",\"1\",\"0\",\"\"\r\n");
    EXPECT_EQ(dir.run({"stats", "--format", "pdf"}).status, 2);
    // --chart: the same figures drawn, to a file whose format its extension names.
    ASSERT_EQ(dir.run({"stats", "--chart", "glance.svg"}).status, 0);
    EXPECT_NE(dir.read("glance.svg").find("<title>Job Search at a Glance, all dates</title>"),
              std::string::npos);
    CommandRun txt = dir.run({"stats", "--chart", "glance.txt"});
    EXPECT_EQ(txt.status, 2);
    EXPECT_EQ(txt.err.rfind("merrivan stats: --chart FILE must end in .png, .svg or .pdf", 0), 0u);
    CommandRun nothing = undated.run({"stats", "--chart", "glance.png"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "merrivan: no chart written: there is nothing to draw.\n");
    EXPECT_FALSE(std::filesystem::exists(undated.path() / "glance.png"));
}

// The chart's months run from the first to the last without a gap; a month without figures is 0.
TEST(StatsCommand, TheChartHasEveryMonthInOrder) {
    std::vector<MonthFigures> figures = {{2026, 11, 2, 1, 0, 1}, {2027, 1, 0, 3, 1, 2}};
    Period period;
    period.from = db::Date(2026, 11, 1);
    report::MonthlyChartData chart = monthlyChart(figures, period);
    EXPECT_EQ(chart.title, "Job Search at a Glance, from 11/1/2026");
    ASSERT_EQ(chart.months.size(), 3u);
    const std::tuple<std::string, int, int, int> expected[] = {
        {"Nov 2026", 2, 1, 1}, {"Dec 2026", 0, 0, 0}, {"Jan 2027", 0, 3, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        const report::ChartMonth& m = chart.months[i];
        EXPECT_EQ(std::tuple(m.label, m.entered, m.contacted, m.answered), expected[i]);
    }
    EXPECT_TRUE(monthlyChart({}, period).months.empty());
}

}  // namespace
}  // namespace merrivan::cli::testing

// `merrivan calendar`: the .ics read back with libical.

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sqlite3.h>

#include <algorithm>

#include "cli_fixture.h"
#include "merrivan/cli/calendar_file.h"

namespace merrivan::cli::testing {
namespace {

struct Event {
    std::string uid;
    std::string summary;
    std::string description;
    std::string start;
    std::string end;
};

// Parses `text`; fails the test on any problem libical finds (its X-LIC-ERROR properties).
std::vector<Event> parseEvents(const std::string& text) {
    std::vector<Event> events;
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    EXPECT_NE(calendar, nullptr);
    // The ASSERT macros return without a value, so they can not be used in a function that returns
    // a vector. EXPECT records the failure and this return keeps the null pointer from the calls
    // below.
    if (calendar == nullptr) {
        return events;
    }
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0) << text;
    EXPECT_STREQ(
        icalproperty_get_version(icalcomponent_get_first_property(calendar, ICAL_VERSION_PROPERTY)),
        "2.0");
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         e != nullptr; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        EXPECT_NE(icalcomponent_get_first_property(e, ICAL_DTSTAMP_PROPERTY), nullptr);
        EXPECT_TRUE(icalcomponent_get_dtstart(e).is_date);
        const char* description = icalcomponent_get_description(e);
        // The strings libical returns belong to the component or to its own buffers. Event copies
        // them, so the events outlive the free below. An event without a description gives null,
        // which std::string can not be built from.
        events.push_back({icalcomponent_get_uid(e), icalcomponent_get_summary(e),
                          description ? description : "",
                          icaltime_as_ical_string(icalcomponent_get_dtstart(e)),
                          icaltime_as_ical_string(icalcomponent_get_dtend(e))});
    }
    icalcomponent_free(calendar);
    return events;
}

TEST(CalendarCommand, OneAllDayEventOnEachDueDayWithStableUids) {
    DataDir dir;
    // Acme and Zed are due: they have a Contact Date and neither a Follow Up Date nor a Response.
    // Each of the other three contacts breaks one of these conditions, so two events are expected.
    dir.add({{{"Company Name", "Acme; \"Tools\", Inc."},
              {"Phone Number", "555-0100"},
              {"Type of Job", "Welder"},
              {"Contact Name", "Ann Lee"},
              {"Contact Date", "12/24/2026"}},
             {{"Company Name", "Zed"}, {"Contact Date", "2/21/2027"}},
             {{"Company Name", "Followed up"},
              {"Contact Date", "12/1/2026"},
              {"Follow Up Date", "12/8/2026"}},
             {{"Company Name", "Answered"}, {"Contact Date", "12/1/2026"}, {"Response", "No"}},
             {{"Company Name", "Not contacted"}, {"Follow Up Date", "12/31/2026"}}});
    ASSERT_EQ(dir.run({"calendar", "follow-ups.ics"}).status, 0);
    std::string first = dir.read("follow-ups.ics");
    std::vector<Event> events = parseEvents(first);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].summary, "Follow up: Acme; \"Tools\", Inc.");
    EXPECT_EQ(events[0].description,
              "Contacted: 12/24/2026\nContact: Ann Lee\nPhone: 555-0100\nJob: Welder");
    EXPECT_EQ(events[0].start, "20261231");  // seven days after the Contact Date
    // DTEND names the first day after the event, so a one-day event ends on the next date. The two
    // contacts put that step across a year end and across the end of a 28-day February.
    EXPECT_EQ(events[0].end, "20270101");
    EXPECT_EQ(events[1].summary, "Follow up: Zed");
    EXPECT_EQ(events[1].start, "20270228");
    EXPECT_EQ(events[1].end, "20270301");
    EXPECT_NE(events[0].uid, events[1].uid);
    EXPECT_NE(first.find("\r\n"), std::string::npos);  // RFC 5545 lines end in CR LF

    // Another day: Zed has been followed up, so its event goes; a new contact gets one; Acme,
    // contacted again, keeps its UID on its new day, so a calendar that loads the file again
    // moves the event instead of doubling it.
    dir.add({{{"Company Name", "New"}, {"Contact Date", "1/5/2027"}}});
    ASSERT_NO_FATAL_FAILURE(dir.setText("Zed", "Follow Up Date", "3/1/2027"));
    ASSERT_NO_FATAL_FAILURE(dir.setText("Acme; \"Tools\", Inc.", "Contact Date", "12/28/2026"));
    // The today, the clock, the number of days and the file name all differ from the first run, so
    // a UID built from one of them would not match below. With 14 days, 12/28/2026 gives 1/11/2027
    // and 1/5/2027 gives 1/19/2027.
    ASSERT_EQ(dir.run({"calendar", "--after", "14", "again.ics"}, db::Date(2026, 12, 1), 1790000000)
                  .status,
              0);
    std::vector<Event> again = parseEvents(dir.read("again.ics"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].uid, events[0].uid);
    EXPECT_EQ(again[0].start, "20270111");
    EXPECT_EQ(again[1].summary, "Follow up: New");
    EXPECT_NE(again[1].uid, events[1].uid);  // not Zed's, though it stands where Zed's stood
    EXPECT_EQ(again[1].start, "20270119");
}

// True when `line` is whole UTF-8: every lead byte followed by its continuation bytes.
bool wholeUtf8(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        // The lead byte tells the length of the character. Bytes 0x80 to 0xBF are continuation
        // bytes and can not start one, so they give 0; that is what follows the leading space when
        // a fold has cut a character.
        std::size_t n = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
        // The length test catches a character cut at the end of the line: 日 takes three octets, so
        // its first octet alone at the end gives i + 3 > size. It also keeps line[i + k] below in
        // range.
        if (n == 0 || i + n > line.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

// Texts a calendar must escape or fold: each reaches the calendar as it was typed. libical,
// reading the file, finds the properties in their order with every value equal to the
// contact's; no line is longer than 75 octets or cuts a character in two.
TEST(CalendarCommand, AwkwardTextsReadBackEqualAndEveryLineFolded) {
    const std::string japanese = "日本語の会社名前";  // 8 characters, 24 octets
    // 5 × 24 + 12 = 132 octets. With "SUMMARY:" and "Follow up: " before it the line would have
    // 151, more than two folded lines hold (75, then 74 after the leading space).
    const std::string longCompany =
        japanese + japanese + japanese + japanese + japanese + "株式会社";
    struct Case {
        Fields fields;
        std::string description;
    };
    // The cases cover the characters with a meaning in calendar text (comma, semicolon,
    // backslash), characters of two to four octets, and line breaks. A typed backslash followed by
    // n must stay those two characters, while a real CR LF or a lone CR reads back as one LF.
    // Fields without a value get no line in the description. The Contact Dates lie in the first
    // days of March, which the day check at the end relies on.
    const std::vector<Case> cases = {
        {{{"Company Name", "Café Müller; Söhne, \\ Zürich"},
          {"Contact Name", "Zoë Ångström"},
          {"Type of Job", "Bäcker, Konditor"},
          {"Contact Date", "3/1/2026"}},
         "Contacted: 3/1/2026\nContact: Zoë Ångström\nJob: Bäcker, Konditor"},
        {{{"Company Name", longCompany},
          {"Contact Name", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"},
          {"Phone Number", "555,0100;1"},
          {"Type of Job", "ééééééééééééééééééééééééééééééééééééééééééééééééé;"},
          {"Contact Date", "3/2/2026"}},
         "Contacted: 3/2/2026\nContact: 😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀\nPhone: "
         "555,0100;1\nJob: ééééééééééééééééééééééééééééééééééééééééééééééééé;"},
        {{{"Company Name", ",;\\\\;,"},
          {"Contact Name", "\\n is not a line break"},
          {"Contact Date", "3/3/2026"}},
         "Contacted: 3/3/2026\nContact: \\n is not a line break"},
        // Line breaks the form can not type, written by another program (below).
        {{{"Company Name", "Two\nlines"},
          {"Contact Name", "Ann\r\nLee\rEnd"},
          {"Contact Date", "3/4/2026"}},
         "Contacted: 3/4/2026\nContact: Ann\nLee\nEnd"},
    };
    DataDir dir;
    for (const Case& c : cases) {
        // The case with line breaks is left out here. It goes in under the plain name "Two lines"
        // and gets its breaks through SQL.
        if (c.fields.at("Company Name").find('\n') == std::string::npos) {
            ASSERT_NO_FATAL_FAILURE(dir.add({c.fields}));
        }
    }
    ASSERT_NO_FATAL_FAILURE(
        dir.add({{{"Company Name", "Two lines"}, {"Contact Date", "3/4/2026"}}}));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "MERRIVAN.DB").string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE MERRIVAN SET \"Company Name\" = 'Two' || char(10) || 'lines', "
                           "\"Contact Name\" = 'Ann' || char(13, 10) || 'Lee' || char(13) || 'End' "
                           "WHERE \"Company Name\" = 'Two lines'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // An UPDATE that matches no row still returns SQLITE_OK, so the count is what shows that the
    // contact was changed.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    const std::time_t now = 1790000000;  // 2026-09-21 14:13:20 UTC
    ASSERT_EQ(dir.run({"calendar", "awkward.ics"}, db::Date(2026, 3, 10), now).status, 0);
    const std::string text = dir.read("awkward.ics");

    std::size_t lineCount = 0;
    // Each pass takes the text up to the next CR LF and starts again two octets later, so the last
    // line needs its CR LF too.
    for (std::size_t start = 0; start < text.size(); ++lineCount) {
        std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at its end";
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(wholeUtf8(line)) << line;
        // The line was cut at the first CR LF, so what this can still find is a lone CR or LF,
        // such as the break in "Two\nlines" written without escaping.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        start = end + 2;
    }
    // The 9 is the seven properties checked below plus BEGIN and END of an event. With four cases
    // the bound is 3 + 36 + 3 = 42, so a longer count means that some lines were folded.
    EXPECT_GT(lineCount, 3 + 9 * cases.size() + 3);  // the long texts were folded

    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0) << text;
    const std::vector<ContactRow> rows = dir.contacts();
    std::size_t seen = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         e != nullptr; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const std::string summary = icalcomponent_get_summary(e);
        // The summary is the key from an event back to its case, so the lookup is also the check
        // that the company name survived escaping and folding.
        auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& k) {
            return "Follow up: " + k.fields.at("Company Name") == summary;
        });
        ASSERT_NE(c, cases.end()) << summary;
        ++seen;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const ContactRow& r) {
            return textOf(r, contact::kCompanyName) == c->fields.at("Company Name");
        });
        ASSERT_NE(row, rows.end());
        std::vector<icalproperty_kind> order;
        // The kinds are collected before the other property lookups on this event, because those
        // move the same iterator inside the component. Comparing the whole list also fails on an
        // extra or repeated property.
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ANY_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(e, ICAL_ANY_PROPERTY)) {
            order.push_back(icalproperty_isa(p));
        }
        EXPECT_EQ(order, (std::vector<icalproperty_kind>{
                             ICAL_UID_PROPERTY, ICAL_DTSTAMP_PROPERTY, ICAL_DTSTART_PROPERTY,
                             ICAL_DTEND_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY,
                             ICAL_TRANSP_PROPERTY}));
        // The row was read after the SQL change, so the UID is computed from the contact as the
        // command saw it.
        EXPECT_EQ(std::string(icalcomponent_get_uid(e)), followUpUid(*row));
        icaltimetype stamp =
            icalproperty_get_dtstamp(icalcomponent_get_first_property(e, ICAL_DTSTAMP_PROPERTY));
        EXPECT_TRUE(icaltime_is_utc(stamp));
        // The clock of this run is in September and its today in March, so a stamp taken from
        // today would not match.
        EXPECT_EQ(icaltime_as_timet(stamp), now);
        icaltimetype start = icalcomponent_get_dtstart(e);
        icaltimetype end = icalcomponent_get_dtend(e);
        EXPECT_TRUE(start.is_date);
        EXPECT_TRUE(end.is_date);
        db::Date contacted = (*row)[contact::kContactDate.position].date();
        // Adding to the day number works because the dates stay within March: 3/4 becomes 3/11.
        // The contact of 3/1 is due on 3/8, before the run's today of 3/10, and still has its
        // event.
        EXPECT_EQ(start.day, contacted.day() + 7);
        EXPECT_EQ(icaltime_compare(end, icaltime_add(start, icaldurationtype_from_int(86400))), 0);
        EXPECT_EQ(std::string(icalcomponent_get_description(e)), c->description);
        // A transparent event does not mark the day as busy.
        EXPECT_EQ(
            icalproperty_get_transp(icalcomponent_get_first_property(e, ICAL_TRANSP_PROPERTY)),
            ICAL_TRANSP_TRANSPARENT);
    }
    // The loop checks just the events it finds, so a calendar with too few would pass without this
    // count.
    EXPECT_EQ(seen, cases.size());
    icalcomponent_free(calendar);
}

}  // namespace
}  // namespace merrivan::cli::testing

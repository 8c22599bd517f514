// `merrivan calendar`: the .ics read back with libical.

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "cli_fixture.h"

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

}  // namespace
}  // namespace merrivan::cli::testing

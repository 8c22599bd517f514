#include "merrivan/cli/calendar_file.h"

#include <libical/ical.h>

#include <cstdint>
#include <cstdio>

#include "merrivan/cli/day_count.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::cli {

namespace {

icaltimetype icalDate(const db::Date& date) {
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.is_date = 1;
    return t;
}

std::string description(const ContactRow& row) {
    std::string text = "Contacted: " + row[contact::kContactDate.position].date().display();
    auto line = [&](const char* label, const contact::Field& field) {
        if (!textOf(row, field).empty()) {
            text += "\n" + std::string(label) + textOf(row, field);
        }
    };
    line("Contact: ", contact::kContactName);
    line("Phone: ", contact::kPhoneNumber);
    line("Job: ", contact::kTypeOfJob);
    return text;
}

}  // namespace

std::string followUpUid(const ContactRow& row) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (const contact::Field& key :
         {contact::kCompanyName, contact::kPhoneNumber, contact::kTypeOfJob, contact::kFaxNumber}) {
        for (unsigned char c : textOf(row, key)) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        hash = (hash ^ 0x1f) * 1099511628211ull;  // a separator no field holds
    }
    char text[40];
    std::snprintf(text, sizeof text, "merrivan-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

namespace {

// A component's text as libical writes it.
std::string icalText(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

}  // namespace

Status writeCalendar(db::Session& session, std::time_t now, int afterDays, std::ostream& out) {
    // The calendar's own lines, then each event as it is read, then its end: the text libical
    // makes of the whole calendar, without ever holding it.
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar,
                               icalproperty_new_prodid("-//The Merrivan Project//Merrivan//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    std::string head = icalText(calendar);
    icalcomponent_free(calendar);
    const std::string end = "END:VCALENDAR\r\n";
    if (head.size() >= end.size() && head.compare(head.size() - end.size(), end.size(), end) == 0) {
        head.erase(head.size() - end.size());
    }
    out << head;
    icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    Status read = forEachFollowUp(
        session, afterDays, std::nullopt, false, [&](const ContactRow& row, const db::Date& due) {
            icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
            icalcomponent_add_property(event, icalproperty_new_uid(followUpUid(row).c_str()));
            icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
            icalcomponent_add_property(event, icalproperty_new_dtstart(icalDate(due)));
            icalcomponent_add_property(
                event, icalproperty_new_dtend(icalDate(dateOfDayNumber(dayNumber(due) + 1))));
            std::string summary = "Follow up: " + textOf(row, contact::kCompanyName);
            icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
            icalcomponent_add_property(event,
                                       icalproperty_new_description(description(row).c_str()));
            icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
            out << icalText(event);
            icalcomponent_free(event);
            return Status::ok();
        });
    out << end;
    return read;
}

}  // namespace merrivan::cli

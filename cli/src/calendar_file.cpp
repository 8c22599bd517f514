/*
 * Turns the contacts that are due for a follow-up into an iCalendar text, one all-day event each.
 * writeCalendar puts out the header, then lets forEachFollowUp hand it a row and its due day at a
 * time, builds that event in a reused buffer and writes it before the next row is read.
 * followUpUid derives the event's identity from the row alone, so nothing has to be stored between
 * runs. Errors in reading come back as the Status; errors in writing stay in the stream for the
 * caller to test.
 */
#include "merrivan/cli/calendar_file.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "merrivan/cli/day_count.h"
#include "merrivan/cli/follow_ups.h"
#include "merrivan/cli/icalendar_lines.h"

namespace merrivan::cli {

namespace {

// "20261231": a date as an iCalendar DATE value.
void appendDate(std::string& out, const db::Date& date) {
    // Three ints of whatever value take at most 33 characters here, so the text is never cut. 5
    // March 2026 gives 20260305; the zero padding keeps the eight digits DATE needs.
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    out += text;
}

// The Contact Date, then the contact, phone and job that are filled, a line each.
void appendDescription(std::string& out, const ContactRow& row) {
    out += "Contacted: ";
    out += row[contact::kContactDate.position].date().display();
    auto line = [&](const char* label, const contact::Field& field) {
        const std::string& text = textOf(row, field);
        if (!text.empty()) {
            // The line break goes before each label, so an empty field leaves no blank line and
            // the text does not end in one.
            out += '\n';
            out += label;
            out += text;
        }
    };
    line("Contact: ", contact::kContactName);
    line("Phone: ", contact::kPhoneNumber);
    line("Job: ", contact::kTypeOfJob);
}

}  // namespace

// The UID depends on these four fields only: a new contact name or Contact Date keeps the event,
// while a changed phone number makes another one. Changing the fields, their order or the
// constants would change the UIDs, and calendars that were imported before would then show events
// twice.
std::string followUpUid(const ContactRow& row) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (const contact::Field& key :
         {contact::kCompanyName, contact::kPhoneNumber, contact::kTypeOfJob, contact::kFaxNumber}) {
        // The bytes are taken as unsigned because a signed char above 0x7f would be sign-extended
        // and flip the upper bits of the hash, giving other UIDs on other platforms.
        for (unsigned char c : textOf(row, key)) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        // Without it, "AB" followed by "C" would hash like "A" followed by "BC".
        hash = (hash ^ 0x1f) * 1099511628211ull;  // a separator no field holds
    }
    char text[40];
    std::snprintf(text, sizeof text, "merrivan-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Status writeCalendar(db::Session& session, std::time_t now, int afterDays, std::ostream& out) {
    // The calendar's own lines, then each event as it is read (its lines made in one buffer
    // that every event reuses), then its end: the file is never held whole.
    std::string lines;
    appendContentLine(lines, "BEGIN", "VCALENDAR");
    appendContentLine(lines, "VERSION", "2.0");
    appendContentLine(lines, "PRODID", "-//The Merrivan Project//Merrivan//EN");
    appendContentLine(lines, "CALSCALE", "GREGORIAN");
    out << lines;
    // The Z at the end of the stamp says UTC, so local time would be wrong here. tm_year counts
    // from 1900 and tm_mon from 0: March 2026 is held as 126 and 2. One stamp serves all events of
    // a run.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::string value;
    // The key (the UID) and the texts the event shows.
    const std::vector<contact::Field> shown = {contact::kCompanyName, contact::kPhoneNumber,
                                               contact::kTypeOfJob, contact::kFaxNumber,
                                               contact::kContactName};
    // A text field newly used in the UID, the summary or the description belongs in shown as well.
    Status read =
        forEachFollowUp(session, afterDays, std::nullopt, false, shown,
                        [&](const ContactRow& row, const db::Date& due) {
                            lines.clear();
                            appendContentLine(lines, "BEGIN", "VEVENT");
                            appendContentLine(lines, "UID", followUpUid(row));
                            appendContentLine(lines, "DTSTAMP", stamp);
                            value.clear();
                            appendDate(value, due);
                            appendContentLine(lines, "DTSTART;VALUE=DATE", value);
                            value.clear();
                            // DTEND is the first day after the event. Going through the day number
                            // carries over months and years: due on 20261231, the event ends on
                            // 20270101.
                            appendDate(value, dateOfDayNumber(dayNumber(due) + 1));
                            appendContentLine(lines, "DTEND;VALUE=DATE", value);
                            value.assign("Follow up: ");
                            value += textOf(row, contact::kCompanyName);
                            appendTextLine(lines, "SUMMARY", value);
                            value.clear();
                            appendDescription(value, row);
                            appendTextLine(lines, "DESCRIPTION", value);
                            // The event does not mark the day as busy.
                            appendContentLine(lines, "TRANSP", "TRANSPARENT");
                            appendContentLine(lines, "END", "VEVENT");
                            out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
                            return Status::ok();
                        });
    // Written even when the reading failed; the callers drop the output on an error Status, so the
    // closed calendar is not taken for a whole one.
    out << "END:VCALENDAR\r\n";
    return read;
}

}  // namespace merrivan::cli

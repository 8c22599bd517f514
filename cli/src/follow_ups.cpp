#include "merrivan/cli/follow_ups.h"

#include <algorithm>

#include "merrivan/cli/day_count.h"
#include "merrivan/cli/text_table.h"
#include "merrivan/db/sql_access.h"

namespace merrivan::cli {

namespace {

std::string daysText(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " day" : " days");
}

// "16 days", "1 day", "0 days"; a Contact Date still to come: "in 2 days".
std::string sinceText(std::int64_t daysSinceContact) {
    return daysSinceContact < 0 ? "in " + daysText(-daysSinceContact) : daysText(daysSinceContact);
}

}  // namespace

std::optional<db::Date> followUpDueDay(const ContactRow& row, int afterDays) {
    const db::Value& contacted = row[contact::kContactDate.position];
    if (!contacted.isDate() || !row[contact::kFollowUpDate.position].isBlank() ||
        !row[contact::kResponse.position].isBlank()) {
        return std::nullopt;
    }
    std::int64_t due = dayNumber(contacted.date()) + afterDays;
    if (due > dayNumber(db::Date(9999, 12, 31))) {
        return std::nullopt;  // past the last day a date can hold: never due
    }
    return dateOfDayNumber(due);
}

std::vector<DueContact> dueContacts(const std::vector<ContactRow>& rows, const db::Date& today,
                                    const FollowUpWindow& window) {
    std::vector<DueContact> due;
    std::int64_t todayNumber = dayNumber(today);
    for (const ContactRow& row : rows) {
        std::optional<db::Date> day = followUpDueDay(row, window.afterDays);
        if (!day) {
            continue;
        }
        std::int64_t toGo = dayNumber(*day) - todayNumber;
        if (toGo <= window.withinDays) {
            due.push_back({*day, toGo,
                           todayNumber - dayNumber(row[contact::kContactDate.position].date()),
                           row});
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const DueContact& a, const DueContact& b) { return a.dueDay < b.dueDay; });
    return due;
}

std::string dueText(std::int64_t daysToGo) {
    if (daysToGo == 0) {
        return "today";
    }
    return daysToGo < 0 ? daysText(-daysToGo) + " late" : "in " + daysText(daysToGo);
}

const std::vector<std::string>& dueTableColumns() {
    static const std::vector<std::string> kColumns = {"Contacted", "Since", "Due", "Company",
                                                      "Contact",   "Phone", "Job"};
    return kColumns;
}

std::vector<std::string> dueTableLine(const DueContact& d) {
    return {d.row[contact::kContactDate.position].date().display(),
            sinceText(d.daysSinceContact),
            dueText(d.daysToGo),
            textOf(d.row, contact::kCompanyName),
            textOf(d.row, contact::kContactName),
            textOf(d.row, contact::kPhoneNumber),
            textOf(d.row, contact::kTypeOfJob)};
}

std::string formatDueTable(const std::vector<DueContact>& due) {
    std::vector<std::vector<std::string>> rows;
    for (const DueContact& d : due) {
        rows.push_back(dueTableLine(d));
    }
    return formatTextTable(dueTableColumns(), rows);
}

Status forEachFollowUp(db::Session& session, int afterDays, std::optional<db::Date> lastDueDay,
                       bool byDueDay,
                       const std::function<Status(const ContactRow&, const db::Date&)>& visit) {
    // The contacts whose due day can be on or before the last one: a Contact Date up to
    // lastDueDay - afterDays (dates are stored as ISO text, in the dates' order). The rule itself
    // is followUpDueDay's, on the values as a cursor reads them.
    std::string lastContact = "9999-12-31";
    if (lastDueDay) {
        const std::int64_t last = dayNumber(*lastDueDay) - afterDays;
        if (last < dayNumber(db::Date(1, 1, 1))) {
            return Status::ok();  // no date is that early
        }
        lastContact = dateOfDayNumber(last).iso();
    }
    static constexpr contact::Field kRead[] = {
        contact::kCompanyName, contact::kPhoneNumber, contact::kTypeOfJob,    contact::kFaxNumber,
        contact::kContactName, contact::kContactDate, contact::kFollowUpDate, contact::kResponse};
    ContactQuery query;
    for (const contact::Field& f : kRead) {
        query.fields.emplace_back(f.name);
    }
    const std::string contacted = db::quoteIdentifier(contact::kContactDate.name);
    const std::string followedUp = db::quoteIdentifier(contact::kFollowUpDate.name);
    const std::string response = db::quoteIdentifier(contact::kResponse.name);
    // Only contacts that may wait are read and ordered: a Follow Up Date that is not stored as
    // a date (blank, or a text another program wrote that reads blank), and a Response without
    // text. The condition keeps every contact the rule below may take, never fewer: a stored
    // YYYY-MM-DD that date(..., '+0 days') gives back unchanged is a day of the calendar (the
    // modifier makes SQLite carry 2026-02-30 over into March), which the rule reads as a date.
    // The cheap tests come first (SQLite tests the terms in the order written): the Response,
    // the Contact Date's range, a blank Follow Up Date; the date test only for a filled one.
    query.where =
        "(" + response + " IS NULL OR length(" + response + ") = 0) AND " + contacted +
        " >= '0001-01-01' AND " + contacted + " <= ?1 AND (" + followedUp + " IS NULL OR " +
        followedUp + " = '' OR NOT (typeof(" + followedUp + ") = 'text' AND " + followedUp +
        " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND " + followedUp +
        " >= '0001-01-01' AND date(" + followedUp + ", '+0 days') IS " + followedUp + "))";
    query.params = {db::Value(lastContact)};
    if (byDueDay) {
        query.orderBy = {std::string(contact::kContactDate.name)};
    }
    ContactRow row(contact::kFields.size());
    return forEachContactOf(session, query, [&](const std::vector<db::Value>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            row[static_cast<std::size_t>(kRead[i].position)] = values[i];
        }
        std::optional<db::Date> due = followUpDueDay(row, afterDays);
        if (!due || (lastDueDay && *lastDueDay < *due)) {
            return Status::ok();
        }
        return visit(row, *due);
    });
}

Result<FollowUpSummary> tabulateDueContacts(db::Session& session, const db::Date& today,
                                            const FollowUpWindow& window, SpooledTextTable& table) {
    FollowUpSummary summary;
    const std::int64_t todayNumber = dayNumber(today);
    std::optional<db::Date> lastDueDay;
    if (todayNumber + window.withinDays <= dayNumber(db::Date(9999, 12, 31))) {
        lastDueDay = dateOfDayNumber(todayNumber + window.withinDays);
    }
    Status read = forEachFollowUp(
        session, window.afterDays, lastDueDay, true,
        [&](const ContactRow& row, const db::Date& day) {
            DueContact d{day, dayNumber(day) - todayNumber,
                         todayNumber - dayNumber(row[contact::kContactDate.position].date()), row};
            ++summary.due;
            summary.late += d.daysToGo < 0 ? 1 : 0;
            if (summary.first.size() < FollowUpSummary::kNamedInSummary) {
                summary.first.push_back(d);
            }
            return table.add(dueTableLine(d));
        });
    if (!read) {
        return read;
    }
    return summary;
}

RecordTable dueRecords(const std::vector<DueContact>& due) {
    RecordTable table{
        {"Contacted", "Since", "Due", "Days", "Company", "Contact", "Phone", "Job"}, {}, {1, 3}};
    for (const DueContact& d : due) {
        table.rows.push_back(
            {d.row[contact::kContactDate.position].date().iso(), std::to_string(d.daysSinceContact),
             d.dueDay.iso(), std::to_string(d.daysToGo), textOf(d.row, contact::kCompanyName),
             textOf(d.row, contact::kContactName), textOf(d.row, contact::kPhoneNumber),
             textOf(d.row, contact::kTypeOfJob)});
    }
    return table;
}

}  // namespace merrivan::cli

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

namespace {

// followUpDueDay's rule as SQLite decides it on the stored values, read as the cursors read
// them. A date field reads as a date only when it holds text YYYY-MM-DD of a day of the calendar
// from 0001-01-01 on: date(..., '+0 days') always answers YYYY-MM-DD, and gives the text back
// unchanged only when it is exactly that (it carries 2026-02-30 over into March, drops a time or
// a space, reads text only up to a NUL); anything else, a number too, reads blank. A text field
// reads blank when it holds no bytes: NULL, '' or an empty blob; a number reads as its digits.
std::string storedDateSql(const std::string& column) {
    return "(typeof(" + column + ") = 'text' AND " + column + " >= '0001-01-01' AND date(" +
           column + ", '+0 days') IS " + column + ")";
}

std::string storedBlankTextSql(const std::string& column) {
    return "(" + column + " IS NULL OR " + column + " = '' OR " + column + " = X'')";
}

// True for the contacts followUpDueDay gives a due day whose Contact Date is on or before the
// ISO date bound to `lastContactParam` (at most 9999-12-31 less afterDays, so that the due day is
// one a date can hold). The cheap terms come first: SQLite tests them in the order written.
std::string followUpWaitsSql(const std::string& lastContactParam) {
    const std::string contacted = db::quoteIdentifier(contact::kContactDate.name);
    const std::string followedUp = db::quoteIdentifier(contact::kFollowUpDate.name);
    const std::string response = db::quoteIdentifier(contact::kResponse.name);
    return storedBlankTextSql(response) + " AND " + contacted + " <= " + lastContactParam +
           " AND (" + followedUp + " IS NULL OR " + followedUp + " = '' OR NOT " +
           storedDateSql(followedUp) + ") AND " + storedDateSql(contacted);
}

}  // namespace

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
                       bool byDueDay, const std::vector<contact::Field>& shown,
                       const std::function<Status(const ContactRow&, const db::Date&)>& visit) {
    // A due day is on or before the last one (or the last day a date can hold) when the Contact
    // Date is afterDays before it or earlier; dates are stored as ISO text, in the dates' order.
    const std::int64_t last = dayNumber(lastDueDay.value_or(db::Date(9999, 12, 31))) - afterDays;
    if (last < dayNumber(db::Date(1, 1, 1))) {
        return Status::ok();  // no date is that early
    }
    ContactQuery query;
    query.fields.emplace_back(contact::kContactDate.name);
    for (const contact::Field& f : shown) {
        query.fields.emplace_back(f.name);
    }
    query.where = followUpWaitsSql("?1");
    query.params = {db::Value(dateOfDayNumber(last).iso())};
    if (byDueDay) {
        query.orderBy = {std::string(contact::kContactDate.name)};
    }
    ContactRow row(contact::kFields.size());
    return forEachContactOf(session, query, [&](const std::vector<db::Value>& values) {
        row[contact::kContactDate.position] = values[0];
        for (std::size_t i = 0; i < shown.size(); ++i) {
            row[static_cast<std::size_t>(shown[i].position)] = values[i + 1];
        }
        const db::Value& contacted = row[contact::kContactDate.position];
        if (!contacted.isDate()) {
            // The condition reads a date exactly where a cursor does; a fault there says so.
            return Status::error(ErrorCode::kState,
                                 "A Contact Date read for a follow-up is not a date.");
        }
        return visit(row, dateOfDayNumber(dayNumber(contacted.date()) + afterDays));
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
        {contact::kCompanyName, contact::kContactName, contact::kPhoneNumber, contact::kTypeOfJob},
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

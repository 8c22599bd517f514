/*
 * Selects the contacts whose Contact Date falls in a period, oldest first, and turns them into
 * display text or CSV. All reading goes through forEachLogEntry, which keeps one row at a time and
 * stops at the first error its visitor returns. The order fixed in activityLogColumns is shared by
 * the query, the header line and the cells, and the date must stay first because entry[0] is read
 * as the date.
 */
#include "merrivan/cli/activity_log.h"

#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/spreadsheet_guard.h"
#include "merrivan/db/sql_access.h"

namespace merrivan::cli {

// Both ends belong to the period, and a missing end leaves that side open.
bool Period::contains(const db::Date& date) const {
    return (!from || *from <= date) && (!to || date <= *to);
}

std::string Period::describe() const {
    if (from && to) {
        return from->display() + " to " + to->display();
    }
    if (from) {
        return "from " + from->display();
    }
    if (to) {
        return "up to " + to->display();
    }
    return "all dates";
}

const std::vector<std::string>& activityLogColumns() {
    static const std::vector<std::string> kColumns = [] {
        std::vector<std::string> names;
        for (const contact::Field& f :
             {contact::kContactDate, contact::kCompanyName, contact::kContactName,
              contact::kPhoneNumber, contact::kTypeOfJob, contact::kResponse})
            names.emplace_back(f.name);
        return names;
    }();
    return kColumns;
}

Status forEachLogEntry(db::Session& session, const Period& period,
                       const std::function<Status(const LogEntry&)>& visit) {
    // Dates are stored as ISO text, whose order is the dates' order; a stored text that is not a
    // date reads as blank and is left out below, as a blank Contact Date is.
    const std::string date = db::quoteIdentifier(contact::kContactDate.name);
    ContactQuery query;
    query.fields = activityLogColumns();
    query.where = date + " >= ?1 AND " + date + " <= ?2";
    // An open end becomes the first or last day of years 1 to 9999, so the condition can always
    // bind both ?1 and ?2.
    query.params = {db::Value(period.from ? period.from->iso() : std::string("0001-01-01")),
                    db::Value(period.to ? period.to->iso() : std::string("9999-12-31"))};
    query.orderBy = {std::string(contact::kContactDate.name)};
    return forEachContactOf(session, query, [&](const LogEntry& entry) {
        return entry[0].isDate() ? visit(entry) : Status::ok();
    });
}

std::vector<std::string> activityLogTexts(const LogEntry& entry, bool isoDates) {
    std::vector<std::string> texts;
    // Precondition: entry[0] holds a date, which forEachLogEntry ensures for the entries it passes
    // on.
    const db::Date& date = entry[0].date();
    texts.push_back(isoDates ? date.iso() : date.display());
    for (std::size_t i = 1; i < entry.size(); ++i) {
        texts.push_back(entry[i].isText() ? entry[i].text() : std::string());
    }
    return texts;
}

Status writeActivityLogCsv(db::Session& session, const Period& period, std::ostream& out) {
    std::string chunk;
    // The header goes in before any row, so an empty period still yields a header line.
    appendCsvRecord(activityLogColumns(), chunk);
    Status read = forEachLogEntry(session, period, [&](const LogEntry& entry) {
        std::vector<std::string> cells = activityLogTexts(entry, true);
        for (std::string& cell : cells) {
            cell = guardedCell(cell);
        }
        appendCsvRecord(cells, chunk);
        // Rows gather until they pass 65536 bytes; what remains goes out after the loop, even when
        // the reading ended in an error.
        if (chunk.size() > (1 << 16)) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
        return Status::ok();
    });
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    return read;
}

std::string activityLogTitle(const Period& period) {
    return "Job Search Activity Log, " + period.describe();
}

}  // namespace merrivan::cli

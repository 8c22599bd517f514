#include "merrivan/cli/activity_log.h"

#include <algorithm>

#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/spreadsheet_guard.h"

namespace merrivan::cli {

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

std::vector<ContactRow> activityLog(const std::vector<ContactRow>& rows, const Period& period) {
    std::vector<ContactRow> log;
    for (const ContactRow& row : rows) {
        const db::Value& contacted = row[field::kContactDate];
        if (contacted.isDate() && period.contains(contacted.date())) {
            log.push_back(row);
        }
    }
    std::stable_sort(log.begin(), log.end(), [](const ContactRow& a, const ContactRow& b) {
        return a[field::kContactDate].date() < b[field::kContactDate].date();
    });
    return log;
}

const std::vector<std::string>& activityLogColumns() {
    static const std::vector<std::string> kColumns = {
        "Contact Date", "Company Name", "Contact Name", "Phone Number", "Type of Job", "Response"};
    return kColumns;
}

std::vector<std::string> activityLogTexts(const ContactRow& row, bool isoDates) {
    const db::Date& date = row[field::kContactDate].date();
    return {isoDates ? date.iso() : date.display(),
            textOf(row, field::kCompany),
            textOf(row, field::kContactName),
            textOf(row, field::kPhone),
            textOf(row, field::kJob),
            textOf(row, field::kResponse)};
}

Status writeActivityLogCsv(const std::vector<ContactRow>& log, std::ostream& out) {
    std::string text;
    appendCsvRecord(activityLogColumns(), text);
    for (const ContactRow& row : log) {
        std::vector<std::string> cells = activityLogTexts(row, true);
        for (std::string& cell : cells) {
            cell = guardedCell(cell);
        }
        appendCsvRecord(cells, text);
    }
    out << text;
    return Status::ok();
}

std::string activityLogTitle(const Period& period) {
    return "Job Search Activity Log, " + period.describe();
}

}  // namespace merrivan::cli

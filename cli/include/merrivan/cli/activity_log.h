#pragma once
// The job-search activity log: every contact made in a period (by Contact Date), oldest first,
// with the date, company, contact, phone, type of job and response.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"
#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct Period {
    std::optional<db::Date> from;  // inclusive; none: from the first date
    std::optional<db::Date> to;    // inclusive; none: to the last date

    bool contains(const db::Date& date) const;
    // "11/1/2026 to 11/30/2026", "from 11/1/2026", "up to 11/30/2026", "all dates".
    std::string describe() const;
};

// Contacts with a Contact Date inside `period`, oldest first (same day: key order).
std::vector<ContactRow> activityLog(const std::vector<ContactRow>& rows, const Period& period);

// The log's columns, in order.
const std::vector<std::string>& activityLogColumns();
// One log row as text: the date as `isoDates` says (YYYY-MM-DD, or M/D/YYYY as the forms show it).
std::vector<std::string> activityLogTexts(const ContactRow& row, bool isoDates);

// CSV (RFC 4180, a header line, ISO dates).
Status writeActivityLogCsv(const std::vector<ContactRow>& log, std::ostream& out);

// "Job Search Activity Log, 11/1/2026 to 11/30/2026".
std::string activityLogTitle(const Period& period);

}  // namespace merrivan::cli

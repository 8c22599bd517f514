#pragma once
// The job-search activity log: every contact made in a period (by Contact Date), oldest first,
// with the date, company, contact, phone, type of job and response.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "merrivan/cli/data_directory.h"
#include "merrivan/db/date.h"
#include "merrivan/db/session.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct Period {
    std::optional<db::Date> from;  // inclusive; none: from the first date
    std::optional<db::Date> to;    // inclusive; none: to the last date

    bool contains(const db::Date& date) const;
    // "11/1/2026 to 11/30/2026", "from 11/1/2026", "up to 11/30/2026", "all dates".
    std::string describe() const;
};

// The log's columns, in order: "Contact Date", "Company Name", "Contact Name", "Phone Number",
// "Type of Job", "Response".
const std::vector<std::string>& activityLogColumns();

// One line of the log: the values of those fields of one contact, in that order.
using LogEntry = std::vector<db::Value>;

// Calls `visit` with every contact made in `period` (by Contact Date), oldest first, the same day
// in key order. SQLite selects, filters and orders and only the six fields are read, so the log
// holds one contact at a time however many there are. Stops at the first error `visit` returns.
Status forEachLogEntry(db::Session& session, const Period& period,
                       const std::function<Status(const LogEntry&)>& visit);

// One log line as text: the date as `isoDates` says (YYYY-MM-DD, or M/D/YYYY as the forms show it).
std::vector<std::string> activityLogTexts(const LogEntry& entry, bool isoDates);

// The log as CSV (RFC 4180, a header line, ISO dates), written as it is read.
Status writeActivityLogCsv(db::Session& session, const Period& period, std::ostream& out);

// "Job Search Activity Log, 11/1/2026 to 11/30/2026".
std::string activityLogTitle(const Period& period);

}  // namespace merrivan::cli

#pragma once
// The activity log as a PDF, painted by the report printer (runtime/report) from a layout of its
// own: letter landscape, a first page with the chart of the period (contact_stats.h), then a
// title naming the period, page numbers, one line per contact.
// Renders headless: when the program has no Qt application yet, one is made on the offscreen
// platform, so no display is needed.

#include <filesystem>
#include <vector>

#include "merrivan/cli/activity_log.h"
#include "merrivan/db/date.h"
#include "merrivan/report/monthly_chart.h"
#include "merrivan/status.h"

namespace merrivan::cli {

// Writes the PDF to `file` (replaced if it exists). kIo naming the file when it cannot be
// written; a half-written file is removed.
Status writeActivityLogPdf(const std::vector<ContactRow>& log,
                           const report::MonthlyChartData& chart, const Period& period,
                           const db::Date& printedOn, const std::filesystem::path& file);

}  // namespace merrivan::cli

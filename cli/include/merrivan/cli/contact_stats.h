#pragma once
// Monthly figures of the job search: per calendar month, how many contacts were entered (Input
// Date), contacted (Contact Date), followed up (Follow Up Date), and how many of those contacted
// that month have a Response filled, with the response rate (answered / contacted).

#include <string>
#include <vector>

#include "merrivan/cli/activity_log.h"
#include "merrivan/cli/data_directory.h"
#include "merrivan/db/session.h"
#include "merrivan/report/monthly_chart.h"
#include "merrivan/status.h"

namespace merrivan::cli {

struct MonthFigures {
    int year = 0;
    int month = 0;
    int entered = 0;
    int contacted = 0;
    int followedUp = 0;
    int answered = 0;
};

// Months in order, only those with at least one figure; each date counts only inside `period`.
// One reading of the table's three dates and whether a Response is filled, a contact at a time
// (the figures are kept per month, never per contact).
Result<std::vector<MonthFigures>> monthlyFigures(db::Session& session, const Period& period);

// The aligned table with a total line; "-" as the rate of a month with no contacts.
std::string formatFigures(const std::vector<MonthFigures>& months);

// The chart of the figures (entered, contacted, answered; the share answered), every month from
// the first to the last of `months` in order, those without figures at 0 ("Mar 2026"), titled
// "Job Search at a Glance, PERIOD" (period.describe()).
report::MonthlyChartData monthlyChart(const std::vector<MonthFigures>& months,
                                      const Period& period);

}  // namespace merrivan::cli

/*
 * Counts the contacts of a period by calendar month and lays the counts out as a text table, a
 * record table or chart data. monthlyFigures reads the contacts once and returns the months in
 * ascending order; the layout functions work from that vector alone. A month in which nothing was
 * counted is absent from it, and only monthlyChart fills such gaps.
 */
#include "merrivan/cli/contact_stats.h"

#include <cstdio>
#include <map>

#include "merrivan/cli/text_table.h"

namespace merrivan::cli {

namespace {

// With nobody contacted the result is "-", which also avoids a division by zero. The 100.0 keeps
// the arithmetic in floating point: 1 of 3 gives "33%", 2 of 3 "67%".
std::string rate(int answered, int contacted) {
    if (contacted == 0) {
        return "-";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * answered / contacted);
    return text;
}

std::string monthName(const MonthFigures& m) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d-%02d", m.year, m.month);
    return name;
}

}  // namespace

Result<std::vector<MonthFigures>> monthlyFigures(db::Session& session, const Period& period) {
    std::map<std::pair<int, int>, MonthFigures> months;
    // Gives nullptr for a value that is no date or lies outside the period. The pointer stays good
    // while other months are added, because std::map does not move its entries.
    auto month = [&](const db::Value& value) -> MonthFigures* {
        if (!value.isDate() || !period.contains(value.date())) {
            return nullptr;
        }
        MonthFigures& m = months[{value.date().year(), value.date().month()}];
        m.year = value.date().year();
        m.month = value.date().month();
        return &m;
    };
    ContactQuery query;
    // This order fixes the row positions used below: 0 input date, 1 contact date, 2 follow-up
    // date, 3 response.
    for (const contact::Field& f :
         {contact::kInputDate, contact::kContactDate, contact::kFollowUpDate, contact::kResponse})
        query.fields.emplace_back(f.name);
    Status read = forEachContactOf(session, query, [&](const std::vector<db::Value>& row) {
        if (MonthFigures* m = month(row[0])) {
            ++m->entered;
        }
        if (MonthFigures* m = month(row[1])) {
            ++m->contacted;
            // An answer counts in the month of the contact date, so answered cannot exceed
            // contacted.
            if (row[3].isText() && !row[3].text().empty()) {
                ++m->answered;
            }
        }
        if (MonthFigures* m = month(row[2])) {
            ++m->followedUp;
        }
        return Status::ok();
    });
    if (!read) {
        return read;
    }
    std::vector<MonthFigures> ordered;
    // The map iterates by (year, month), which gives the ascending order monthlyChart relies on.
    for (auto& [key, figures] : months) {
        ordered.push_back(figures);
    }
    return ordered;
}

std::string formatFigures(const std::vector<MonthFigures>& months) {
    std::vector<std::vector<std::string>> rows;
    MonthFigures total;
    for (const MonthFigures& m : months) {
        rows.push_back({monthName(m), std::to_string(m.entered), std::to_string(m.contacted),
                        std::to_string(m.followedUp), std::to_string(m.answered),
                        rate(m.answered, m.contacted)});
        total.entered += m.entered;
        total.contacted += m.contacted;
        total.followedUp += m.followedUp;
        total.answered += m.answered;
    }
    // The total rate comes from the summed counts, not from the monthly rates: 1 of 2 and 1 of 8
    // make 2 of 10, so 20%.
    rows.push_back({"Total", std::to_string(total.entered), std::to_string(total.contacted),
                    std::to_string(total.followedUp), std::to_string(total.answered),
                    rate(total.answered, total.contacted)});
    return formatTextTable(
        {"Month", "Entered", "Contacted", "Followed up", "Answered", "Response rate"}, rows,
        {1, 2, 3, 4, 5});
}

RecordTable figureRecords(const std::vector<MonthFigures>& months) {
    RecordTable table{{"Month", "Entered", "Contacted", "Followed up", "Answered", "Response rate"},
                      {},
                      {1, 2, 3, 4, 5}};
    for (const MonthFigures& m : months) {
        std::string percent = rate(m.answered, m.contacted);
        // "33%" becomes "33" and "-" an empty value.
        percent = percent == "-" ? "" : percent.substr(0, percent.size() - 1);
        table.rows.push_back({monthName(m), std::to_string(m.entered), std::to_string(m.contacted),
                              std::to_string(m.followedUp), std::to_string(m.answered), percent});
    }
    return table;
}

report::MonthlyChartData monthlyChart(const std::vector<MonthFigures>& months,
                                      const Period& period) {
    static const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    report::MonthlyChartData chart;
    chart.title = "Job Search at a Glance, " + period.describe();
    if (months.empty()) {
        return chart;
    }
    std::size_t next = 0;
    // Numbering months as year * 12 + month - 1 carries the loop over a year's end: December 2024
    // is 24299, and 24300 splits back into 2025 and month 1.
    for (int n = months.front().year * 12 + months.front().month - 1;
         n <= months.back().year * 12 + months.back().month - 1; ++n) {
        int year = n / 12;
        int month = n % 12 + 1;
        report::ChartMonth m;
        m.label = std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
        // next waits until its own month comes up; a month without figures keeps the ChartMonth
        // defaults.
        if (next < months.size() && months[next].year == year && months[next].month == month) {
            m.entered = months[next].entered;
            m.contacted = months[next].contacted;
            m.answered = months[next].answered;
            ++next;
        }
        chart.months.push_back(std::move(m));
    }
    return chart;
}

}  // namespace merrivan::cli

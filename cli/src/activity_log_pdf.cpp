/*
 * Prints a period's activity log as a PDF: the entries are gathered as display text, a built-in
 * layout is parsed and given the period's title, and a monthly chart may go in front. The file is
 * written in the last step, so an error in reading, parsing or counting returns before
 * writeReportPdf is called.
 */
#include "merrivan/cli/activity_log_pdf.h"

#include <QRectF>

#include "merrivan/cli/contact_stats.h"
#include "merrivan/report/layout_parser.h"
#include "merrivan/report/monthly_chart.h"
#include "merrivan/report/pdf_file.h"
#include "merrivan/report/record_source.h"

namespace merrivan::cli {

namespace {

// The record block must name its fields as activityLogColumns does, since the record source is
// labelled with those names. Each heading shares its field's left edge, and the last column ends
// at 11600 + 2800 = 14400, the length of the rule; move or widen them together.
constexpr const char* kLayout =
    R"(# The job-search activity log: one line (two when a value is long) per contact made.
report MVLOG
title "Job Search Activity Log"
table "log"
paper letter landscape
margin 720
font "Arial" 9
empty "No contacts were made in this period."

header 1060
  text 0 0 11000 420 "{title}" font="Times New Roman" size=16 bold
  text 11000 0 3400 420 "Page {page} of {pages}" align=right
  text 0 440 9000 240 "Printed {date}"
  text 0 760 1300 240 "Date" bold
  text 1300 760 3300 240 "Company Name" bold
  text 4600 760 2300 240 "Contact Name" bold
  text 6900 760 1700 240 "Phone Number" bold
  text 8600 760 3000 240 "Type of Job" bold
  text 11600 760 2800 240 "Response" bold
  rule 0 1010 14400 15

record 440
  field 0 0 1200 440 "Contact Date"
  field 1300 0 3200 440 "Company Name"
  field 4600 0 2200 440 "Contact Name"
  field 6900 0 1600 440 "Phone Number"
  field 8600 0 2900 440 "Type of Job"
  field 11600 0 2800 440 "Response"
)";

}  // namespace

Status writeActivityLogPdf(db::Session& session, const Period& period, const db::Date& printedOn,
                           const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    Status read = forEachLogEntry(session, period, [&](const LogEntry& entry) {
        rows.push_back(activityLogTexts(entry, false));
        return Status::ok();
    });
    if (!read) {
        return read;
    }
    Result<report::Layout> parsed = report::parseLayout(kLayout, "MVLOG.RDL");
    if (!parsed) {
        return parsed.status();
    }
    report::Layout layout = std::move(parsed).value();
    // Replaces the layout's fixed title, so the heading also states the period.
    layout.title = activityLogTitle(period);

    // It opens with the chart of the same period, on a page of its own.
    Result<std::vector<MonthFigures>> figures = monthlyFigures(session, period);
    if (!figures) {
        return figures.status();
    }
    const report::MonthlyChartData chart = monthlyChart(figures.value(), period);
    report::RenderContext context{printedOn.display()};
    if (!chart.months.empty()) {
        // The chart is captured by reference, which holds because it outlives the writeReportPdf
        // call below. With no months to show, leadPage stays unset.
        context.leadPage = [&chart](QPainter& painter, const QRectF& page) {
            return report::paintMonthlyChart(chart, painter, page);
        };
    }
    report::MemoryRecordSource records(activityLogColumns(), std::move(rows));
    return report::writeReportPdf(layout, records, context, file);
}

}  // namespace merrivan::cli

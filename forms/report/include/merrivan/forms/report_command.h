#pragma once
// The Report command of the main form (ReportBtn, F11, File > Report): the report dialog, then
// the report view it asks for in the report browser. The steps, in order (this list is the one
// place that states them):
//
//   1. "sumupbox" opens, is waited for and closed; anything but OK ends the command, nothing
//      changed.
//   2. The main form's menu bar again; its record is written first (so the record being edited is
//      numbered like the rest); when the table refuses it the runtime has said why and the
//      command ends.
//   3. SUMUPBOX.DB's first record is read into a ReportRequest; reportView gives the title and
//      the six query variables of its code (report_views.cpp, the decision table of the thirty
//      views).
//   4. ReportProduction::produce, one transaction: the contact records are numbered
//      (tables::ContactNumbering: ThisRecNum 1..n in key order, ModRec "N"), the view's query by
//      example (tables::kReportQuery, the values as query variables) fills MVREPORT.DB, which is
//      then sorted on the chosen field and Company Name. The same request finding neither table
//      changed since its last answer keeps that answer. Work that takes longer than 0.2 s shows
//      its progress on the status line.
//   5. No records: "Report Error" / "No records to display", no browser.
//   6. Otherwise the main form is hidden and "MVREPORT" opens with the view's title, is waited
//      for and closed (closing writes the edits back, however the browser was left); the main
//      form is shown again with its menu bar, on its record. A browser that cannot open:
//      "Database Error" / "Can not open MVREPORT".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "merrivan/db/session.h"
#include "merrivan/form/form.h"
#include "merrivan/form/menu.h"
#include "merrivan/qbe/query.h"
#include "merrivan/status.h"
#include "merrivan/tables/numbering.h"
#include "merrivan/tables/report_request.h"

namespace merrivan::forms {

class ReportProduction;

// Runs the Report command over `mainForm`, whose menu bar `mainMenu` is shown again afterwards;
// the report is made by `production`, which the main form keeps while it is open (so that its
// last answer can stand).
void runReportCommand(form::Form& mainForm, const form::MenuBar& mainMenu,
                      ReportProduction& production);

// What the report dialog asked for (the first record of SUMUPBOX.DB): tables/report_request.h.
using ReportRequest = tables::ReportRequest;

// One report view: the browser's title and the six query variables (PH, FAX, ADDR, CDATE, FDATE,
// DATE; "" = no condition). The date range R is ">=start,<=end". A code outside 1..30 gives no
// condition and no title.
struct ReportView {
    std::string title;
    qbe::Variables variables;
};
ReportView reportView(const ReportRequest& request);

// The field the report is sorted on first: 1 "Company Name", 2 "Type of Job", 3 "Phone Number",
// 4 "Zip", 5 "Follow Up Date", 6 "Contact Date" (any other code: "Company Name").
std::string sortFieldFor(int sortHow);

// Fills MVREPORT.DB for a request: the numbering walk, the query and the sort, in one
// transaction, so that no reader ever sees half an answer and a crash leaves the tables as they
// were. Kept by the main form for as long as it is open (its MainFormState): when neither the
// contact table nor the report table changed since the last answer to the same request, that answer
// stands and nothing is read again.
class ReportProduction {
  public:
    // Told the work in hand as a status text, every few hundred records while numbering.
    using Progress = std::function<void(const std::string& text)>;

    // The number of report records. Errors: the engine's or the query's (a date range that is
    // not one); the tables are then as they were.
    Result<std::int64_t> produce(db::Session& session, const ReportRequest& request,
                                 const Progress& progress = {});

    // True when the last produce() found its answer standing and read no record.
    bool lastAnswerReused() const { return reused_; }

  private:
    struct Answer {
        ReportRequest request;
        db::TableMark contacts;
        db::TableMark report;
        std::int64_t rows = 0;
    };
    tables::ContactNumbering numbering_;
    std::optional<Answer> last_;
    bool reused_ = false;
};

}  // namespace merrivan::forms

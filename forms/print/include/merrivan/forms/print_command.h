#pragma once
// The print command of the browsing forms: the push handler of PrintBtn.
//
//   1. An empty table: "Print error" / "No records to print", and nothing more.
//   2. The record on screen is written first (a record the table refuses stops the print; the
//      runtime has said why), so what is printed is what the user sees.
//   3. The print dialog "paperbox" (print_dialog.h); Cancel ends the command.
//   4. The selection, by PAPERBOX.DB's Type, as one query by example over the fifteen printed
//      fields of the form's table into ":PRIV:ANSWER.DB":
//        1 all records
//        2 the records whose ThisRecNum lies between From and To (on the main form the records
//          are numbered in key order first, so the range is of the positions the counter shows)
//        3 exactly the record on screen
//      A selection that cannot be made (a range without From or To) prints nothing and says why;
//      the answer of an earlier print is never printed in its place.
//   5. The report: List "N" → MVMAIN; List "Y" → the list report (below). A print that fails:
//      "Print Error" / "Can not print records" (the status line says why).
//
// The main form and the report browser attach the same command with different settings:
//
//   attachPrintCommand(module, kContactPrint);        // MVMAIN over MERRIVAN.DB
//   attachPrintCommand(module, kReportBrowserPrint);  // MVREPORT over MVREPORT.DB

#include <optional>
#include <string>
#include <string_view>

#include "merrivan/form/form.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

// How the list-format report is chosen.
enum class ListReport {
    kContactList,   // always MVMNLST
    kByReportKind,  // by Which of SUMUPBOX.DB's first record: see listReportForKind
};

struct PrintSettings {
    std::string_view table;  // the table printed from: "MERRIVAN.DB"
    bool numberBeforeRange;  // number the records 1..n in key order before a range
    ListReport listReport;
};

inline constexpr PrintSettings kContactPrint{"MERRIVAN.DB", true, ListReport::kContactList};
inline constexpr PrintSettings kReportBrowserPrint{"MVREPORT.DB", false, ListReport::kByReportKind};

// The list report of a report kind: 1–10 "MVADRLST", 11–20 "MVPHNLST", 21–30 "MVMNLST";
// nullopt for any other kind (nothing is printed then).
std::optional<std::string> listReportForKind(long long which);

// The query-by-example text of a selection over `table`: the fifteen printed fields checked, in
// the order of the answer table; `thisRecNumCondition` goes into the ThisRecNum cell ("" none).
std::string selectionQuery(std::string_view table, std::string_view thisRecNumCondition);

// Registers the command as the pushButton handler of "PrintBtn".
void attachPrintCommand(form::FormModule& module, const PrintSettings& settings);

// The command itself, on `form` (whose table is settings.table).
void runPrintCommand(form::Form& form, const PrintSettings& settings);

}  // namespace merrivan::forms

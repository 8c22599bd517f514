#pragma once
// The print command of the browsing forms: the push handler of PrintBtn (F12, File > Print). The
// steps, in order (this list is the one place that states them):
//
//   1. An empty table: "Print error" / "No records to print", no dialog and nothing more (also
//      when only a blank new record is on screen, a new table's, once step 2 has written nothing).
//   2. The record on screen is written first (a record the table refuses stops the print; the
//      runtime's "Record not saved" box has said why), so what is printed, and numbered, is what
//      the user sees.
//   3. The print dialog "paperbox" (print_dialog.h), waited for and closed; Cancel ends the
//      command.
//   4. The selection, by PAPERBOX.DB's Type, as one query by example (selectionQuery) over the
//      fifteen printed fields of the form's table, in the answer table's order, into
//      ":PRIV:ANSWER.DB":
//        1 all records
//        2 the records whose ThisRecNum lies between From and To, given as query variables (bound
//          values in the SQL); on the main form the contact records are numbered first, by the
//          numbering walk the report command uses (tables::ContactNumbering: ThisRecNum 1..n in
//          key order, ModRec "N"), so the range is of the positions the counter shows
//        3 exactly the record on screen: an answer of the same structure with no record (the
//          ThisRecNum condition "BLANK, NOT BLANK") and the form's record copied into it, in one
//          transaction; a blank new record (after Add Record) goes in as the blank record it is
//          and the form stays on it (attaching a cursor would drop it and copy the record after)
//      A range without From or To prints nothing: "Print Error" / "Can not print records: a range
//      needs both a From and a To record number."; a selection that cannot run prints nothing
//      either ("Can not print records", the reason on the status line). The answer of an earlier
//      print is never printed in its place.
//   5. The report by name: List "N" -> MVMAIN; List "Y" -> the list report (ListReport below). A
//      print that fails: "Print Error" / "Can not print records" (the status line says why).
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
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

// How the list-format report is chosen.
enum class ListReport {
    kContactList,   // always MVMNLST
    kByReportKind,  // by Which of SUMUPBOX.DB's first record: see listReportForKind
};

struct PrintSettings {
    std::string_view table;  // the table printed from: "MERRIVAN.DB"
    bool numberBeforeRange;  // the contact table's numbering walk before a range
    ListReport listReport;
};

inline constexpr PrintSettings kContactPrint{tables::kContactTableName, true,
                                             ListReport::kContactList};
inline constexpr PrintSettings kReportBrowserPrint{tables::kReportTableName, false,
                                                   ListReport::kByReportKind};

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

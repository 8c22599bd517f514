#pragma once
// The report browser MVREPORT: the records of a report view (MVREPORT.DB, filled by the main
// form's Report command, which gives the window its title), one at a time and always editable.
//
// Any change to a record marks it (ModRec "Y"). Leaving the browser writes every marked record
// over the contact record with the same ThisRecNum, in one transaction: Return does it, and so
// does closing the window any other way (its close button, quitting the program), so no edit is
// dropped silently. Only the fields changed here are written: what another program changed in
// the other fields of the contact record meanwhile stays, and where it changed a field changed
// here too, the question "Record changed" asks whether to write over it (No leaves the contact
// record as the other program left it). A marked record whose contact record has gone is
// reported ("Database Error" / "Can not find this record"), one the contact table refuses (its
// new key is another contact's) is reported with the table's reason; the others are still
// written.
//
// Tool bar: the six movement buttons, Search and Search Next, Print; About, Help (context 4) and
// Return. Menus: File (Print, Return), Edit (Search, Search Next), Movement, Help. Keys: F1, F3,
// F12, Ctrl+G, Ctrl+PgDn and Ctrl+PgUp press their buttons; there is no Report and no Delete.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <string_view>
#include "merrivan/db/session.h"
#include "merrivan/db/value.h"

#include "merrivan/form/module.h"

namespace merrivan::forms {

// The form's name, under which it is opened (MVREPORT.FDL) and its module registered.
inline constexpr std::string_view kReportBrowserForm = "MVREPORT";

// Registers the handlers under the module name kReportBrowserForm.
void registerReportBrowser(form::ModuleRegistry& modules);

// The report records as they were made, by their ThisRecNum (as text): the browser remembers a
// record when it is first changed, so that leaving it knows what was changed here and what
// another program changed in MERRIVAN.DB meanwhile.
using ReportRecordsAsMade = std::map<std::string, std::vector<db::Value>>;

struct WriteBackProblem {
    WriteBackProblem(std::string boxTitle, std::string boxText, db::Value refused = {})
        : title(std::move(boxTitle)), text(std::move(boxText)), thisRecNum(std::move(refused)) {}
    std::string title;
    std::string text;
    db::Value thisRecNum;  // the record the contact table refused; blank for other problems
};
// A marked record whose contact record another program changed, in a field that was changed here
// too, to another value: not written until the user says so (overwriteContact).
struct WriteBackConflict {
    std::string company;  // the contact record's Company Name, for the question
    db::Value thisRecNum;
    std::vector<std::string> fields;  // the fields changed here
    std::vector<db::Value> values;    // and their values in the report
};
struct WriteBackOutcome {
    std::vector<WriteBackProblem> problems;  // message boxes to show (title, text), in report order
    std::vector<WriteBackConflict> conflicts;
};

// What leaving the browser does to the tables, in one transaction: every MVREPORT.DB record
// marked "Y" is written over its contact record. A record remembered in `asMade` writes only
// the fields changed here (another program's changes to the others stay), unless another program
// changed one of those fields too: then it is a conflict and nothing of it is written. A marked
// record not remembered is copied whole, all sixteen fields.
WriteBackOutcome writeBackReport(db::Session& session, const ReportRecordsAsMade& asMade = {});

// Writes a conflict's fields over its contact record (the user's Yes).
Status overwriteContact(db::Session& session, const WriteBackConflict& conflict);

}  // namespace merrivan::forms

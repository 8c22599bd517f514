#pragma once
// The report browser MVREPORT: the records of a report view (MVREPORT.DB, filled by the main
// form's Report command, which gives the window its title), one at a time and always editable.
//
// Any change to a record marks it (ModRec "Y"). Leaving the browser writes every marked record
// over the contact record with the same ThisRecNum, all sixteen fields, in one transaction:
// Return does it, and so does closing the window any other way (its close button, quitting the
// program), so no edit is dropped silently. A marked record whose contact record has gone is
// reported ("Database Error" / "Can not find this record"), one the contact table refuses (its
// new key is another contact's) is reported with the table's reason; the others are still
// written.
//
// Tool bar: the six movement buttons, Search and Search Next, Print; About, Help (context 4) and
// Return. Menus: File (Print, Return), Edit (Search, Search Next), Movement, Help. Keys: F1, F3,
// F12, Ctrl+G, Ctrl+PgDn and Ctrl+PgUp press their buttons; there is no Report and no Delete.

#include <string>
#include <vector>

#include "merrivan/db/session.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

// Registers the report browser's handlers under the module name "MVREPORT".
void registerReportBrowser(form::ModuleRegistry& modules);

// What leaving the browser does to the tables: every MVREPORT.DB record marked "Y" copied over
// its contact record, in one transaction. Returns what went wrong, as message boxes to show
// (title, text), in report order; empty when every marked record was written.
struct WriteBackProblem {
    std::string title;
    std::string text;
};
std::vector<WriteBackProblem> writeBackReport(db::Session& session);

}  // namespace merrivan::forms

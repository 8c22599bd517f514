#pragma once
// Search and Search Next: the push handlers of SearchBtn and SrchDotBtn, written once for every
// browsing form (the main form over MERRIVAN.DB, the report browser over MVREPORT.DB).
//
//   FormModule& m = modules.add("MVREPORT");
//   attachSearchCommands(m);  // SearchBtn and SrchDotBtn now search the form's own table
//
// Search (SearchBtn):
//   1. The record on screen is written first, as any move writes it. When it cannot be written
//      the runtime shows why ("Record not saved") and nothing else happens.
//   2. SRCHSTART (a form variable) becomes True, whatever the dialog's outcome.
//   3. The search dialog "seekbox" opens; the form's table is handed to it in the dialog's form
//      variable SEARCHTABLE (kSearchTableVariable) before the form waits for its answer.
//   4. The answer N > 0 is a record number in the form's table: the form moves there. N = 0 (not
//      found, Cancel, Esc): the status line shows SEEKBOX.DB's Value followed by " not found".
//   5. The dialog is closed.
// Search Next (SrchDotBtn):
//   1. SRCHSTART False (no Search since the form arrived): presses SearchBtn instead.
//   2. Otherwise the record on screen is written first (as above), then the form locates, from the
//      record after the current one to the end of the table (no wrap), the next record whose field
//      SEEKBOX.DB's FieldName equals SEEKBOX.DB's Value, and moves there. None: the status line
//      shows the Value followed by " not found" and the form stays.
// Neither command shows a box of its own. Matching is the table engine's locate: text fields
// character for character, date and number fields by value (a text that is not a date finds no
// date); the value is always a bound parameter, never part of SQL text.

#include <string_view>

#include "merrivan/form/form.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

// The search dialog's form variable that names the table to search (the calling form's data
// model, ":WORK:MERRIVAN.DB"). The dialog searches the contact table when it is blank.
inline constexpr std::string_view kSearchTableVariable = "SEARCHTABLE";

// Registers Search on SearchBtn's push and Search Next on SrchDotBtn's push. The form module's
// FDL must have both buttons (opening the form fails otherwise) and a data model table.
void attachSearchCommands(form::FormModule& module);

// The two commands, for a caller that runs them itself.
void runSearch(form::Form& form);
void runSearchNext(form::Form& form);

}  // namespace merrivan::forms

#pragma once
// The print dialog PAPERBOX ("Print Records"): which records to print — all, the current record
// or a range of record numbers — and whether in list format.
//
// The print command opens it by its name (kPrintDialogForm), waits for the number it returns (1 OK,
// 0 Cancel) and closes it; the choices are then in the one record of PAPERBOX.DB:
//   Type  "1" all, "2" the range From to To, "3" the current record (blank until OK)
//   List  "Y" list format, "N" full records
//   From, To  as typed (blank when not typed)
// Every opening starts afresh: All selected, From, To and Type blank, List "N". The three choice
// buttons are kept to exactly one selected; typing in From or To selects Range first. Enter
// presses OK, Esc Cancel, F1 Help (help topic 1); Alt with the underlined letter (A, C, R, Y)
// presses that choice. The dialog never closes itself.

#include <string_view>

#include "merrivan/form/module.h"

namespace merrivan::forms {

// The form's name, under which it is opened (PAPERBOX.FDL) and its module registered.
inline constexpr std::string_view kPrintDialogForm = "PAPERBOX";

// Registers the handlers under the module name kPrintDialogForm.
void registerPrintDialog(form::ModuleRegistry& modules);

}  // namespace merrivan::forms

#pragma once
// The search dialog SEEKBOX ("Locate Value"): a value to look for and the field to look in, then
// OK, Cancel or Help. Both fields are bound to the one record of SEEKBOX.DB, where the searching
// form reads them back after the dialog has answered.
//
// The search commands (merrivan/forms/search_commands.h) open it by its name (kSearchDialogForm),
// name the table to search in its variable SEARCHTABLE and wait. OK (or Enter) locates, from the
// first record of that table, the first record whose chosen field equals the value, and answers its
// record number, or 0 when none matches or the field is not one of the table's. Cancel (or Esc)
// answers 0. Help (or F1) opens the help file at the search dialog's page. The dialog never
// closes itself: the caller closes it once it has the answer.
//
// While the focus has not yet left Value, the first mouse press on OK, Cancel or Help is
// swallowed (MOUSEOK), so a stray click does nothing; keys always act at once.

#include <string_view>

#include "merrivan/form/module.h"

namespace merrivan::forms {

// The form's name, under which it is opened (SEEKBOX.FDL) and its module registered.
inline constexpr std::string_view kSearchDialogForm = "SEEKBOX";

// Registers the handlers under the module name kSearchDialogForm.
void registerSearchDialog(form::ModuleRegistry& modules);

}  // namespace merrivan::forms

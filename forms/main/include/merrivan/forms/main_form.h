#pragma once
// The main form MVMAIN: the contact records of MERRIVAN.DB one at a time, always editable, with
// the tool bar of record commands, the record counter, the menu bar and the keys, and About,
// Help and Exit.
//
// Opening it creates MERRIVAN.DB (with one blank record to type into) when the table is missing
// and builds the menu bar; arriving resets the search parameters in SEEKBOX.DB; closing blanks
// the stored search value, clears the status line, shows the host tool bar again and removes the
// menu bar.

#include "merrivan/form/module.h"

namespace merrivan::forms {

// Registers the main form's handlers under the module name "MVMAIN".
void registerMainForm(form::ModuleRegistry& modules);

}  // namespace merrivan::forms

#pragma once
// The main form MVMAIN: the contact records of MERRIVAN.DB one at a time, always editable, with
// the tool bar of record commands, the record counter, the menu bar and the keys, and About,
// Help and Exit.
//
// Opening it creates MERRIVAN.DB (with one blank record to type into) when the table is missing
// and builds the menu bar; arriving resets the search parameters in SEEKBOX.DB; closing blanks
// the stored search value, clears the status line, shows the host tool bar again and removes the
// menu bar.

#include <cstdint>
#include <functional>

#include "merrivan/db/session.h"
#include "merrivan/form/module.h"
#include "merrivan/status.h"

namespace merrivan::forms {

// Registers the main form's handlers under the module name "MVMAIN".
void registerMainForm(form::ModuleRegistry& modules);

// How many follow-ups are due or late in the session's contact table. The forms keep no clock and
// no rule of their own for it: the program hands in the command line's count (`merrivan due`).
using FollowUpsDueCounter = std::function<Result<std::int64_t>(db::Session& session)>;

// When the main form first shows (its arrive after opening) and `count` finds follow-ups due or
// late, the status line says so: "3 follow-ups are due or late" ("1 follow-up is due or late"),
// until the next status message replaces it. Nothing due, a count that fails, or a status line
// that already says something (a failed start-up backup) say nothing.
void sayFollowUpsDueOnOpening(form::ModuleRegistry& modules, FollowUpsDueCounter count);

}  // namespace merrivan::forms

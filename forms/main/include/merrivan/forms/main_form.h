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
#include <optional>

#include "merrivan/db/session.h"
#include "merrivan/form/module.h"
#include "merrivan/form/runtime.h"
#include "merrivan/status.h"

namespace merrivan::forms {

// Registers the main form's handlers under the module name "MVMAIN".
void registerMainForm(form::ModuleRegistry& modules);

// How many follow-ups are due or late in the session's contact table. The forms keep no clock and
// no rule of their own for it: the program hands in the command line's count (`merrivan due`).
// nullopt: not counted yet (the program counts beside the forms); the program then says the count
// with sayFollowUpsDue once it has it.
using FollowUpsDueCounter =
    std::function<std::optional<Result<std::int64_t>>(db::Session& session)>;

// When the main form first shows (its arrive after opening) and `count` finds follow-ups due or
// late, the status line says so: "3 follow-ups are due or late" ("1 follow-up is due or late"),
// until the next status message replaces it. Nothing due, a count that fails, or a status line
// that already says something (a failed start-up backup) say nothing.
void sayFollowUpsDueOnOpening(form::ModuleRegistry& modules, FollowUpsDueCounter count);
// The same word for a count that came after the main form showed.
void sayFollowUpsDue(form::Runtime& runtime, const Result<std::int64_t>& due);

// The main form shows its first record while SQLite's whole check of MERRIVAN.DB still runs (its
// writes wait for it: db::Session::wholeCheckAnswer). The program asks this every so often until
// it is no longer kRunning. kRefused: the check found the table damaged; the user has been told in
// an error box with the table's refusal, and the run has failed with it (Runtime::failRun), as when
// the main form refuses a damaged table at its opening: the program ends now. Nothing was written
// into the file, and what was typed but not stored is kept as at any stop (unsaved_text.h).
enum class ContactCheck { kRunning, kSound, kRefused };
ContactCheck takeContactCheckAnswer(form::Runtime& runtime);

}  // namespace merrivan::forms

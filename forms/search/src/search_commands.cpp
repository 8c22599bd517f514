// Search and Search Next (see search_commands.h for the behaviour).
//
// Why the record on screen is written before the dialog opens: the dialog searches the table
// through a cursor of its own, which sees stored records only. A record still being typed (a new
// one above all, which already counts in the form's positions) would make the number the dialog
// returns a different record's number on the form. A new record nothing was typed into is not
// written (it is no record); it is dropped before the move to the record found, by attaching a
// cursor, and stays on screen when nothing is found.
#include "merrivan/forms/search_commands.h"

#include <string>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/search_dialog.h"
#include "merrivan/tables/search_entries.h"

namespace merrivan::forms {
namespace {

constexpr std::string_view kSearchStarted = "SRCHSTART";
constexpr const char* kNotFound = " not found";

void showNotFound(form::Runtime& runtime, const std::string& value) {
    runtime.setStatus(value + kNotFound);
}

// A search that finds its record clears what the status line said before (the last miss).
void clearStatus(form::Runtime& runtime) {
    runtime.setStatus("");
}

}  // namespace

void runSearch(form::Form& form) {
    form::Runtime& runtime = form.runtime();
    if (Status s = form.postRecord(); !s)
        return alreadyShown(s);  // "Record not saved" is on the screen
    form.vars().set(kSearchStarted, true);

    auto opened = runtime.openForm(kSearchDialogForm);
    if (!opened)
        return;  // the runtime has said why the dialog cannot open
    form::FormHandle F = opened.value();
    F->vars().set(kSearchTableVariable, form.description().table);
    auto answer = F->wait();
    if (!answer) {  // the program stopped while the dialog was up
        alreadyShown(F->close());
        return;
    }
    const long long N = answer.value().asInteger();
    if (N > 0) {
        alreadyShown(form.attachCursor());  // drops a blank new record: N counts stored records
        if (form.moveToRecord(N))
            clearStatus(runtime);
    } else if (Result<tables::SearchEntries> TC = tables::readSearchEntries(runtime.session())) {
        showNotFound(runtime, TC->value);
    } else {
        runtime.setStatus(TC.status().message());
    }
    alreadyShown(F->close());
}

void runSearchNext(form::Form& form) {
    if (!form.vars().logical(kSearchStarted)) {
        alreadyShown(form.pressButton("SearchBtn"));
        return;
    }
    form::Runtime& runtime = form.runtime();
    if (Status s = form.postRecord(); !s)
        return alreadyShown(s);  // "Record not saved" is on the screen
    const Result<tables::SearchEntries> TC = tables::readSearchEntries(runtime.session());
    if (!TC) {
        runtime.setStatus(TC.status().message());
        return;
    }
    // An unknown field name finds nothing, as in the dialog.
    auto found = form.locateNext(TC->fieldName, TC->value);
    if (!found || !found.value())
        showNotFound(runtime, TC->value);
    else
        clearStatus(runtime);
}

void attachSearchCommands(form::FormModule& module) {
    module.on("SearchBtn", form::EventKind::kPushButton,
              [](form::Event& e) { runSearch(e.form()); });
    module.on("SrchDotBtn", form::EventKind::kPushButton,
              [](form::Event& e) { runSearchNext(e.form()); });
}

}  // namespace merrivan::forms

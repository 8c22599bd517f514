// The main form's own open, arrive and close. Each acts only for the form's own event, not
// when the runtime passes an event through the form on its way to one of its objects.
//
// open    hide the host tool bar; create MERRIVAN.DB when it is missing and give it one blank
//         record to type into (a failed creation is shown with its reason); an existing
//         MERRIVAN.DB that is refused (another structure, code of another program in it,
//         damage) is shown and the form does not open, so nothing is written into it; one that
//         can not be written (a read-only data folder) is said at once; build and show the menu
//         bar; then the form opens on its table.
// arrive  edit mode; SRCHSTART False; SEEKBOX.DB created when missing, given a record when
//         empty, and reset to Value "" and FieldName "Company Name".
// close   blank SEEKBOX.DB's Value (FieldName keeps the last search's field); clear the status
//         line; show the host tool bar again; remove the menu bar.
#include "main_form_parts.h"

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms::main_form {

namespace contact = tables::contact;

using form::Event;
using form::EventKind;

namespace {

void open(Event& e) {
    form::Runtime& runtime = e.runtime();
    runtime.hideHostToolBar();
    auto created = tables::createContactTableIfMissing(runtime.session());
    if (!created.isOk()) {
        // Said here, or the user only learns that MERRIVAN.DB "does not exist" when the form
        // then cannot open its table (a read-only data directory).
        runtime.errorBox("Table Error", created.status().message());
        // A table that is there but refused (not ours, damaged) is never written: the form does
        // not open on it.
        const ErrorCode why = created.status().code();
        if (why == ErrorCode::kNotATable || why == ErrorCode::kDamaged) {
            runtime.failRun(created.status());
            e.disableDefault();
            return;
        }
    } else if (created.value()) {
        alreadyShown(e.form().insertRecord());
    } else if (Status writable = runtime.session().checkWritable(tables::kContactTableName);
               !writable) {
        // Said at once, not at the first record the user cannot save.
        runtime.messageBox(
            "Read-Only Data",
            writable.message() +
                " You can look at your records, but changes to them can not be saved.");
    }
    buildAndShowMenu(e.form());
}

// Only our own SEEKBOX.DB is prepared and blanked: a table of another structure there is another
// program's (the search dialog says so when it is asked for).
bool seekBoxIsOurs(db::Session& session) {
    return tables::createIfMissing(session, tables::kSeekBoxName, tables::seekBoxTable()).isOk();
}

// The first failure comes back; the rest is not tried.
Status prepareSeekBox(db::Session& session) {
    if (!seekBoxIsOurs(session))
        return Status::ok();
    return tables::writeSearchEntries(session, {"", std::string(contact::kCompanyName.name)})
        .status();
}

void arrive(Event& e) {
    alreadyShown(e.form().enterEditMode());
    e.form().vars().set("SRCHSTART", false);
    e.runtime().showIfFailed(prepareSeekBox(e.runtime().session()));
}

void close(Event& e) {
    form::Runtime& runtime = e.runtime();
    Status s = Status::ok();
    if (seekBoxIsOurs(runtime.session())) {
        Result<tables::SearchEntries> entries = tables::readSearchEntries(runtime.session());
        s = entries.status();
        if (s) {
            entries->value.clear();
            s = tables::writeSearchEntries(runtime.session(), entries.value()).status();
        }
    }
    runtime.showIfFailed(s);
    runtime.setStatus("");
    runtime.showHostToolBar();
    runtime.removeMenuBar();
}

}  // namespace

void registerFormEvents(form::FormModule& m) {
    m.onOwnForm(EventKind::kOpen, open);
    m.onOwnForm(EventKind::kArrive, arrive);
    m.onOwnForm(EventKind::kClose, close);
}

}  // namespace merrivan::forms::main_form

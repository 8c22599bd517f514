// The search dialog's handlers.
//
// open     MOUSEOK 0; SEEKBOX.DB created when missing (then the dialog opens on it)
// arrive   edit mode; SEEKBOX.DB given its one record when it has none (the values are left as
//          they are: the main form resets them when it arrives); the focus in Value with the last
//          search's value selected, so that typing replaces it and Enter searches for it again
// keys     Enter presses OK, Esc presses Cancel, F1 presses Help; their default actions (the next
//          field, reverting the typing, nothing) do not run
// Value    losing the focus arms the buttons (MOUSEOK 1)
// OK       locate from the first record of the searched table; answer the record number or 0
// Cancel   answer 0 (what was typed stays in SEEKBOX.DB)
// Help     the shared Help push, at the search dialog's page
#include "merrivan/forms/search_dialog.h"

#include <string>

#include "merrivan/db/cursor.h"
#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/picture_buttons.h"
#include "merrivan/forms/search_commands.h"
#include "merrivan/tables/search_entries.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {
namespace {

using form::Event;
using form::EventKind;
using form::Form;

struct KeyPress {
    int virtualKey;
    const char* button;
};

constexpr KeyPress kKeys[] = {
    {form::vk::kReturn, "btnOK"},
    {form::vk::kEscape, "btnCancel"},
    {form::vk::kF1, "btnHelp"},
};

std::string entry(const Form& f, std::string_view object) {
    const form::FormObject* o = f.object(object);
    return o ? o->value() : std::string();
}

// The record number of the first record of `table` whose `field` equals `value`; 0 when none does
// or the table has no such field; an error when the table does not open.
Result<long long> locateFirst(form::Runtime& runtime, const std::string& table,
                              const std::string& field, const std::string& value) {
    Result<db::Cursor> opened = runtime.session().open(table);
    if (!opened)
        return opened.status();
    db::Cursor& TC = opened.value();
    auto found = TC.locateFirst(field, value);
    return found && found.value() ? TC.recNo() : 0;  // it only read: nothing to write on close
}

// Hands the answer to the waiting caller. formReturn writes the dialog's record first; should
// SEEKBOX.DB refuse it (a file that cannot be written, a table another program keyed), the
// runtime's box has said so and the answer goes back without the entries: otherwise OK, Cancel
// and even closing the window would fail the same way, and the caller would wait for good.
void answer(Form& f, long long n) {
    if (f.formReturn(n))
        return;
    alreadyShown(f.cancelEdits());
    alreadyShown(f.formReturn(n));
}

void open(Event& e) {
    e.form().vars().set("MOUSEOK", 0);
    e.runtime().showIfFailed(tables::createIfMissing(e.runtime().session(), tables::kSeekBoxName,
                                                     tables::seekBoxTable()));
}

void arrive(Event& e) {
    Form& f = e.form();
    alreadyShown(f.enterEditMode());
    // The table's one record, added when there is none (what it holds is left as it is).
    db::Session& session = e.runtime().session();
    Result<tables::SearchEntries> entries = tables::readSearchEntries(session);
    if (!entries) {
        e.runtime().showIfFailed(entries);
        return;
    }
    Result<bool> inserted = tables::writeSearchEntries(session, entries.value());
    e.runtime().showIfFailed(inserted);
    // The dialog opened on the empty table: let it stand on the record just stored.
    if (inserted && inserted.value())
        alreadyShown(f.firstRecord());
    // The focus in Value, the value still shown from the last search selected: typing replaces it,
    // Enter searches for it again.
    if (form::FormObject* Value = f.object("Value"))
        alreadyShown(f.moveFocus(*Value));
}

void pressOk(Event& e) {
    Form& f = e.form();
    std::string table = f.vars().text(kSearchTableVariable);
    if (table.empty())
        table = std::string(tables::kContactTableName);
    Result<long long> n = locateFirst(e.runtime(), table, entry(f, "FieldName"), entry(f, "Value"));
    if (!n)
        e.runtime().showIfFailed(n);  // and the answer is "not found"
    answer(f, n ? n.value() : 0);
}

}  // namespace

void registerSearchDialog(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add(kSearchDialogForm);
    attachPictureButtons(m);
    attachHelpPush(m);

    m.onOwnForm(EventKind::kOpen, open);
    m.onOwnForm(EventKind::kArrive, arrive);
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        for (const KeyPress& k : kKeys) {
            if (e.virtualKey() == k.virtualKey) {
                e.disableDefault();
                alreadyShown(e.form().pressButton(k.button));
                return;
            }
        }
        // Alt+V, the underlined letter of "Value:", puts the focus in Value (its text selected).
        if (e.keyName() == "V" && (e.shiftState() & form::shift::kAlt) != 0) {
            e.disableDefault();
            if (form::FormObject* Value = e.form().object("Value"))
                alreadyShown(e.form().moveFocus(*Value));
        }
    });
    m.on("Value", EventKind::kRemoveFocus, [](Event& e) { e.form().vars().set("MOUSEOK", 1); });

    m.on("btnOK", EventKind::kPushButton, pressOk);
    m.on("btnCancel", EventKind::kPushButton, [](Event& e) { answer(e.form(), 0); });
}

}  // namespace merrivan::forms

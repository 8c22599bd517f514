// The report browser's own open, arrive and close, and the change mark. Open, arrive and close
// act only for the form's own event.
//
// open         MVREPORT.DB created when missing; the menu bar built and shown.
// arrive       edit mode, so that every field can be typed into at once.
// close        the marked records written back (write_back.cpp), however the browser is left:
//              Return, the window's close button, or the program stopping while it is up. A
//              record the contact table refuses keeps the browser open on it, its edits on
//              screen and not yet posted, so that the user corrects them, or undoes them with
//              Esc, and leaves again; the records written meanwhile stay written (one
//              transaction wrote them). When the program is stopping the browser closes all
//              the same, and the refused record's edits are kept in UNSAVED.TXT as well as in
//              MVREPORT.DB.
// changeValue  a change in any field marks the record: ModRec "Y", posted, then the change
//              itself goes in. The first change of a record remembers it as it was made.
#include "browser_parts.h"
#include "merrivan/db/cursor.h"
#include "merrivan/form/event.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/unsaved_text.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms::report_browser {

namespace contact = tables::contact;

using form::Event;
using form::EventKind;

namespace {

void open(Event& e) {
    form::Runtime& runtime = e.runtime();
    if (auto created = tables::createIfMissing(runtime.session(), tables::kReportTableName,
                                               tables::reportTable());
        !created)
        runtime.errorBox("Table Error", created.status().message());
    e.form().vars().set("SRCHSTART", false);
    buildAndShowMenu(e.form());
}

// The record as it was made, once it is stored with its mark: every field but the mark is still
// what the report query put there (the change at hand is not in yet).
void rememberAsMade(form::Form& f) {
    Result<db::Cursor> attached = f.attachCursor();
    if (!attached) {
        alreadyShown(attached);  // the record was just written: only a refusal could stop it, shown
        return;
    }
    const db::Cursor& TC = attached.value();
    auto number = TC.text(contact::kThisRecNum.name);
    if (!number || number.value().empty())
        return;  // a record added in the browser: it has no contact record
    std::vector<db::Value> values;
    for (const db::FieldDef& field : tables::reportTable().fields) {
        auto v = TC.value(field.name);
        if (!v)
            return;
        values.push_back(v.value());
    }
    f.state<BrowserState>().asMade.emplace(number.value(), std::move(values));
}

void markChanged(Event& e) {
    const form::FormObject* changed = e.target();
    if (changed == nullptr || changed->binding() != form::Binding::kTableField)
        return;
    form::FormObject* ModRec = e.form().object("ModRec");
    if (ModRec == nullptr || changed == ModRec)
        return;
    const bool first = ModRec->value() != "Y";
    if (!e.runtime().showIfFailed(ModRec->setValue("Y")))
        return;
    // A refused post has been shown by the runtime.
    if (e.form().postRecord() && first)
        rememberAsMade(e.form());
}

// "Hooli (555-0100)": the report record's company and phone, for a box about it.
std::string recordName(const form::Form& f) {
    const form::FormObject* company = f.object("Company_Name");
    const form::FormObject* phone = f.object("Phone_Number");
    std::string name = company ? company->value() : std::string();
    if (phone && !phone->value().empty())
        name += " (" + phone->value() + ")";
    return name;
}

// The form moves to the report record with ThisRecNum `number`; false when it is not there, or
// when MVREPORT.DB does not open (the box about the record then names no record).
bool moveToReportRecord(form::Form& f, const db::Value& number) {
    Result<db::Cursor> opened = f.runtime().session().open(tables::kReportTableName);
    if (!opened) {
        bestEffort(opened, "the refusal the box is about is what the user must see");
        return false;
    }
    db::Cursor& TC = opened.value();
    auto found = TC.locateFirstValue(contact::kThisRecNum.name, number);
    const std::int64_t n = found && found.value() ? TC.recNo() : 0;
    return n > 0 && f.moveToRecord(n).isOk();  // TC only read: it closes with nothing to write
}

// The record on screen holds the edits as stored in MVREPORT.DB. So that Esc can undo them, the
// stored record goes back to what it was when first changed and the edits stay in the record's
// buffer, unposted (a handler's setValue raises no changeValue: the mark goes with them).
void editsBackOnScreen(form::Form& f, const ReportRecordsAsMade& asMade, const db::Value& number) {
    auto made = asMade.find(db::formatFieldText(number));
    if (made == asMade.end())
        return;  // a record not remembered: the edits stay stored
    const std::vector<db::FieldDef>& fields = tables::reportTable().fields;
    std::vector<std::pair<form::FormObject*, std::string>> edits;
    for (form::FormObject* o : f.allObjects()) {
        if (o->binding() != form::Binding::kTableField)
            continue;
        for (std::size_t i = 0; i < fields.size() && i < made->second.size(); ++i) {
            if (fields[i].name == o->fieldName()) {
                edits.emplace_back(o, o->value());
                if (Status s = o->setValue(db::formatFieldText(made->second[i])); !s)
                    return bestEffort(s,
                                      "the value the record was made with fits its field; "
                                      "should it not, the edits stay stored as they are");
            }
        }
    }
    if (Status s = f.postRecord(); !s)
        return alreadyShown(s);  // its "Record not saved" box is up; the edits stay stored
    for (auto& [object, text] : edits)
        bestEffort(object->setValue(text), "each edit was in its field a moment ago, so it fits");
}

void closeWritingBack(Event& e) {
    form::Form& f = e.form();
    BrowserState& state = f.state<BrowserState>();
    std::vector<RefusedRecord> refused = writeBack(e.runtime(), state.asMade);
    if (refused.empty())
        return;
    const bool stopping = f.vars().logical("STOPPING");
    std::vector<std::string> unsaved;
    for (const RefusedRecord& r : refused) {
        const bool shown = moveToReportRecord(f, r.thisRecNum);
        const std::string name = shown ? recordName(f) : "a report record";
        std::string text =
            "The changes to " + name + " were not written to MERRIVAN.DB: " + r.reason;
        if (stopping) {
            if (shown)
                for (form::FormObject* o : f.allObjects())
                    if (o->binding() == form::Binding::kTableField && !o->value().empty())
                        unsaved.push_back(std::string(tables::kReportTableName) + ": " +
                                          o->fieldName() + ": " + o->value());
        } else if (&r == &refused.front()) {
            text += " Correct them, or press Esc to undo them, and choose Return again.";
        }
        e.runtime().errorBox("Record not saved", text);
    }
    if (stopping) {
        if (Status s = form::keepUnsavedText(e.runtime().session().paths().work, unsaved); !s)
            e.runtime().errorBox("Record not saved", s.message());
        return;
    }
    // The browser stays open on the first refused record, with its edits.
    e.disableDefault();
    if (moveToReportRecord(f, refused.front().thisRecNum))
        editsBackOnScreen(f, state.asMade, refused.front().thisRecNum);
}

}  // namespace

void registerFormEvents(form::FormModule& m) {
    m.onOwnForm(EventKind::kOpen, open);
    m.onOwnForm(EventKind::kArrive, [](Event& e) { alreadyShown(e.form().enterEditMode()); });
    m.onOwnForm(EventKind::kClose, closeWritingBack);
    m.onForm(EventKind::kChangeValue, markChanged);
}

}  // namespace merrivan::forms::report_browser

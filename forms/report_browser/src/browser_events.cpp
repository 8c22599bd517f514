// The report browser's own open, arrive and close, and the change mark. Open, arrive and close
// act only for the form's own event.
//
// open         MVREPORT.DB created when missing; the menu bar built and shown.
// arrive       edit mode, so that every field can be typed into at once.
// close        the marked records written back (write_back.cpp), however the browser is left:
//              Return, the window's close button, or the program stopping while it is up.
// changeValue  a change in any field marks the record: ModRec "Y", posted, then the change
//              itself goes in. The first change of a record remembers it as it was made.
#include "browser_parts.h"
#include "merrivan/db/cursor.h"
#include "merrivan/form/event.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms::report_browser {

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
    db::Cursor TC;
    if (!f.attachCursor(TC))
        return;
    auto number = TC.text("ThisRecNum");
    if (!number || number.value().empty())
        return;  // a record added in the browser: it has no contact record
    std::vector<db::Value> values;
    for (const db::FieldDef& field : tables::reportTable().fields) {
        auto v = TC.value(field.name);
        if (!v)
            return;
        values.push_back(v.value());
    }
    f.local<BrowserState>().asMade.emplace(number.value(), std::move(values));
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

}  // namespace

void registerFormEvents(form::FormModule& m) {
    m.onOwnForm(EventKind::kOpen, open);
    m.onOwnForm(EventKind::kArrive, [](Event& e) { alreadyShown(e.form().enterEditMode()); });
    m.onOwnForm(EventKind::kClose,
                [](Event& e) { writeBack(e.runtime(), e.form().local<BrowserState>().asMade); });
    m.onForm(EventKind::kChangeValue, markChanged);
}

}  // namespace merrivan::forms::report_browser

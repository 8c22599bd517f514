// The report dialog's own handlers: the fresh first record of SUMUPBOX.DB at every opening, the
// blank dates and codes, OK writing the report and sort codes, Cancel, the keys, and what arms
// the first-press guard (see report_dialog.h).
#include "merrivan/forms/report_dialog.h"

#include <cstdint>
#include <string>

#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/picture_buttons.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/tables.h"
#include "report_dialog_parts.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

constexpr const char* kMouseOk = "MOUSEOK";

// The new first record: every opening adds one in front of the older ones, which are never read
// again.
void openForm(Event& e) {
    e.form().vars().set(kMouseOk, 0);
    db::Session& session = e.runtime().session();
    if (auto created =
            tables::createIfMissing(session, tables::kSumUpBoxName, tables::sumUpBoxTable());
        !created) {
        e.runtime().errorBox("Table Error", created.status().message());
        return;
    }
    e.runtime().showIfFailed(tables::addReportRequest(session));
}

bool isOn(const Form& f, const char* name) {
    const form::FormObject* o = f.object(name);
    return o != nullptr && o->isOn();
}

std::string text(const Form& f, const char* name) {
    const form::FormObject* o = f.object(name);
    return o == nullptr ? std::string() : o->value();
}

ReportChoices choicesOf(const Form& f, bool hasStartDate) {
    ReportChoices c;
    if (isOn(f, "AddrButton"))
        c.recordType = RecordType::kAddresses;
    else if (isOn(f, "PhNumButton"))
        c.recordType = RecordType::kPhoneFax;
    c.contacted = isOn(f, "ContactedButton");
    c.notContacted = isOn(f, "NotContactedButton");
    c.followedUp = isOn(f, "FollowedUpButton");
    c.notFollowedUp = isOn(f, "NotFollowedUpButton");
    c.hasStartDate = hasStartDate;
    return c;
}

int sortCode(const Form& f) {
    constexpr const char* kSortButtons[] = {"CompanyButton", "TypeofJobButton", "PhoneButton",
                                            "ZipButton",     "FollowUpButton",  "ContactButton"};
    for (int i = 0; i < 6; ++i)
        if (isOn(f, kSortButtons[i]))
            return i + 1;
    return 1;
}

void ok(Form& f) {
    // The dates typed so far go into the record first. A date the table refuses has been shown
    // ("Invalid value") and stays in its field to be corrected: the dialog does not answer yet.
    if (Status s = f.isRecordLocked() ? f.postRecord() : Status::ok(); !s)
        return alreadyShown(s);
    const std::string START = text(f, "StartDate");
    std::string END = text(f, "EndDate");
    if (!START.empty() && END.empty())
        END = START;
    const int WHICH = reportCode(choicesOf(f, !START.empty()));
    const int SORTHOW = sortCode(f);

    const Status written =
        tables::writeReportRequest(f.runtime().session(), {WHICH, START, END, SORTHOW});
    if (!written) {
        f.runtime().errorBox("Table Error", written.message());
        return;
    }
    alreadyShown(f.formReturn(form::Value(1)));
}

}  // namespace

void registerReportDialog(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add(kReportDialogForm);
    attachPictureButtons(m);
    attachHelpPush(m);

    m.onOwnForm(EventKind::kOpen, openForm);
    m.on("StartDate", EventKind::kOpen, [](Event& e) {
        alreadyShown(e.form().enterEditMode());
        e.runtime().showIfFailed(e.target()->setValue(""));
    });
    m.on("EndDate", EventKind::kOpen,
         [](Event& e) { e.runtime().showIfFailed(e.target()->setValue("")); });
    // The two date fields have no label of their own: the heading "Date Range:" and "to" stand
    // above them. A screen reader names each by what it holds.
    m.describe("StartDate", {"Start Date", "", ""});
    m.describe("EndDate", {"End Date", "", ""});
    for (const char* hidden : {"Which", "SortHow"})
        m.on(hidden, EventKind::kOpen,
             [](Event& e) { e.runtime().showIfFailed(e.target()->setValue("0")); });
    report_dialog::registerChoiceGroups(m);

    m.on("btnOK", EventKind::kPushButton, [](Event& e) { ok(e.form()); });
    // Cancel writes nothing: the typing goes first, so that a date half typed or not valid
    // does not hold the dialog up with its box.
    m.on("btnCancel", EventKind::kPushButton, [](Event& e) {
        alreadyShown(e.form().cancelEdits());
        alreadyShown(e.form().formReturn(form::Value(0)));
    });

    // Keys bound for any object of the dialog (the focus is always on one of them).
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        const std::string key = e.keyName();
        const char* button = key == "VK_RETURN" ? "btnOK"
                             : key == "VK_ESC"  ? "btnCancel"
                             : key == "VK_F1"   ? "btnHelp"
                                                : nullptr;
        if (button == nullptr)
            return;
        e.disableDefault();
        alreadyShown(e.form().pressButton(button));
    });

    // What else arms the first-press guard: a click anywhere in the dialog, and the focus
    // leaving All Information (the user is at work in the dialog).
    m.onForm(EventKind::kMouseClick, [](Event& e) { e.form().vars().set(kMouseOk, 1); });
    m.on("AllButton", EventKind::kRemoveFocus, [](Event& e) { e.form().vars().set(kMouseOk, 1); });
}

}  // namespace merrivan::forms

// The print dialog's handlers: PAPERBOX.DB created when missing, the choices reset on arrival,
// the three choice buttons kept to one, typing a range selecting Range, the keys, and OK, Cancel
// and Help.
#include "merrivan/forms/print_dialog.h"

#include <array>
#include <string>

#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/picture_buttons.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

constexpr std::array<const char*, 3> kChoices = {"AllBtn", "CurRecBtn", "RangeBtn"};

// Alt with the underlined letter of a choice moves the focus to it and presses it, wherever the
// focus was; Range puts the focus in From, where its first number is typed.
struct Accelerator {
    const char* key;
    const char* object;
    const char* focus;
};
constexpr Accelerator kAccelerators[] = {{"A", "AllBtn", "AllBtn"},
                                         {"C", "CurRecBtn", "CurRecBtn"},
                                         {"R", "RangeBtn", "From"},
                                         {"Y", "ListBtn", "ListBtn"}};

bool isOn(Form& f, const char* name) {
    form::FormObject* o = f.object(name);
    return o != nullptr && o->isOn();
}

void setOn(Form& f, const char* name, bool on) {
    if (form::FormObject* o = f.object(name))
        f.runtime().showIfFailed(o->setOn(on));
}

void open(Event& e) {
    e.form().vars().set("MOUSEOK", 0);
    e.runtime().showIfFailed(tables::createIfMissing(e.runtime().session(), tables::kPaperBoxName,
                                                     tables::paperBoxTable()));
}

void arrive(Event& e) {
    Form& f = e.form();
    setOn(f, "AllBtn", true);
    alreadyShown(f.enterEditMode());
    // The first refusal is shown; the rest would only repeat it.
    Status reset = Status::ok();
    for (const char* field : {"From", "To", "Type"})
        if (form::FormObject* o = f.object(field); o && reset)
            reset = o->setValue("");
    if (form::FormObject* o = f.object("List"); o && reset)
        reset = o->setValue("N");
    f.runtime().showIfFailed(reset);
}

void keys(Event& e) {
    const std::string key = e.keyName();
    const char* button = nullptr;
    const char* focus = nullptr;
    if (key == "VK_RETURN")
        button = "btnOK";
    else if (key == "VK_ESC")
        button = "btnCancel";
    else if (key == "VK_F1")
        button = "btnHelp";
    else if ((e.shiftState() & form::shift::kAlt) != 0) {
        for (const Accelerator& a : kAccelerators)
            if (key == a.key) {
                button = a.object;
                focus = a.focus;
            }
    }
    if (button == nullptr)
        return;
    e.disableDefault();
    if (form::FormObject* to = focus ? e.form().object(focus) : nullptr) {
        // A field left that cannot be committed keeps the focus: its box has said why.
        if (!e.form().moveFocus(*to) || !e.form().isOpen() || e.form().focus() != to)
            return;
    }
    alreadyShown(e.form().pressButton(button));
}

// The same handler on each choice: pressing the selected one keeps it selected; pressing another
// clears the other two and lets the default action select it.
void choicePressed(Event& e) {
    Form& f = e.form();
    const std::string pressed = e.target()->name();
    if (e.target()->isOn()) {
        e.disableDefault();
        e.runtime().showIfFailed(e.target()->setOn(true));
        return;
    }
    for (const char* other : kChoices)
        if (pressed != other)
            setOn(f, other, false);
}

// Typing a range number selects Range (and so clears the other choices) before the character
// goes in.
void rangeTyped(Event& e) {
    if (!isOn(e.form(), "RangeBtn"))
        alreadyShown(e.form().pressButton("RangeBtn"));
}

void okPressed(Event& e) {
    Form& f = e.form();
    form::FormObject* type = f.object("Type");
    Status chosen = Status::ok();
    if (isOn(f, "AllBtn"))
        chosen = type->setValue("1");
    else if (isOn(f, "RangeBtn"))
        chosen = type->setValue("2");
    else if (isOn(f, "CurRecBtn"))
        chosen = type->setValue("3");
    if (chosen && isOn(f, "ListBtn"))
        chosen = f.object("List")->setValue("Y");
    f.runtime().showIfFailed(chosen);
    alreadyShown(f.formReturn(form::Value(1)));
}

}  // namespace

void registerPrintDialog(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add(kPrintDialogForm);
    attachPictureButtons(m);
    attachHelpPush(m);
    // The range fields have no label of their own ("to" stands between them).
    m.describe("From", {"Range From", "", ""});
    m.describe("To", {"Range To", "", ""});

    m.onOwnForm(EventKind::kOpen, open);
    m.onOwnForm(EventKind::kArrive, arrive);
    m.onForm(EventKind::kKeyPhysical, keys);

    for (const char* choice : kChoices) m.on(choice, EventKind::kPushButton, choicePressed);
    m.on("AllBtn", EventKind::kRemoveFocus, [](Event& e) { e.form().vars().set("MOUSEOK", 1); });
    m.on("From", EventKind::kKeyChar, rangeTyped);
    m.on("To", EventKind::kKeyChar, rangeTyped);

    m.on("btnOK", EventKind::kPushButton, okPressed);
    m.on("btnCancel", EventKind::kPushButton,
         [](Event& e) { alreadyShown(e.form().formReturn(form::Value(0))); });
}

}  // namespace merrivan::forms

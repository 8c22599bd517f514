// The about box's own handlers: the first-press guard armed at open, Enter pressing OK, and OK
// closing the box (which ends the caller's wait).
#include "merrivan/forms/about_box.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;

void registerAboutBox(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add("MVABOUT");
    attachPictureButtons(m);

    m.onForm(EventKind::kOpen, [](Event& e) {
        if (!e.isFormEvent()) return;
        e.form().vars().set("MOUSEOK", 0);
    });

    // The box has no object that takes the focus, so its keys are bound for the form itself;
    // Enter presses OK either way.
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        if (e.keyName() != "VK_RETURN") return;
        e.disableDefault();
        (void)e.form().pressButton("btnOK");
    });

    m.on("btnOK", EventKind::kPushButton, [](Event& e) { (void)e.form().close(); });
}

void openAboutBox(form::Form& caller, const form::MenuBar& callerMenu) {
    form::Runtime& runtime = caller.runtime();

    form::Menu blank;
    blank.addItem("");
    form::MenuBar aboutMenu;
    aboutMenu.addPopup("", blank);
    runtime.showMenuBar(aboutMenu);

    (void)caller.hide();
    if (auto box = runtime.openForm("mvabout")) {
        (void)box.value()->wait();
        (void)box.value()->close();  // already closed when OK closed it
    }
    (void)caller.show();
    runtime.showMenuBar(callerMenu);
}

}  // namespace merrivan::forms

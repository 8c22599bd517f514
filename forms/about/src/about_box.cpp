// The about box's own handlers: the first-press guard armed at open, Enter pressing OK, and OK
// closing the box (which ends the caller's wait).
#include "merrivan/forms/about_box.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/blank_menu_bar.h"
#include "merrivan/forms/enter_presses_ok.h"
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;

void registerAboutBox(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add("MVABOUT");
    attachPictureButtons(m);

    m.onForm(EventKind::kOpen, [](Event& e) {
        if (!e.isFormEvent())
            return;
        e.form().vars().set("MOUSEOK", 0);
    });

    attachEnterPressesOk(m);

    m.on("btnOK", EventKind::kPushButton, [](Event& e) { alreadyShown(e.form().close()); });
}

void openAboutBox(form::Form& caller, const form::MenuBar& callerMenu) {
    form::Runtime& runtime = caller.runtime();

    runtime.showMenuBar(blankMenuBar());

    alreadyShown(caller.hide());
    if (auto box = runtime.openForm("mvabout")) {
        alreadyShown(box.value()->wait());
        alreadyShown(box.value()->close());  // already closed when OK closed it
    }
    alreadyShown(caller.show());
    runtime.showMenuBar(callerMenu);
}

}  // namespace merrivan::forms

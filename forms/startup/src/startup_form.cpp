// The startup form: it hides the host tool bar and replaces the host's menus with one blank
// entry while it is up; OK opens the main form and closes this one.
#include "merrivan/forms/startup_form.h"

#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/blank_menu_bar.h"
#include "merrivan/forms/enter_presses_ok.h"
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;

void registerStartupForm(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add("MERRIVAN");
    attachPictureButtons(m);

    m.onForm(EventKind::kOpen, [](Event& e) {
        if (!e.isFormEvent())
            return;
        form::Runtime& runtime = e.runtime();
        runtime.hideHostToolBar();
        runtime.showMenuBar(blankMenuBar());
    });

    attachEnterPressesOk(m);

    m.on("btnOK", EventKind::kPushButton, [](Event& e) {
        // The main form is opened without waiting; a failed open has been reported by the
        // runtime, and the startup form closes all the same: the program then ends, failed.
        auto MERRIVAN = e.runtime().openForm("mvmain");
        if (!MERRIVAN)
            e.runtime().failRun(MERRIVAN.status());
        alreadyShown(e.form().close());
    });
}

}  // namespace merrivan::forms

// About, Help and Exit: what pressing them does. (Their pressed look while the mouse holds
// them and their status texts are the shared picture-button behaviour.)
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/about_box.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;

void registerPictureButtons(form::FormModule& m) {
    m.on("btnAbout", EventKind::kPushButton, [](Event& e) {
        openAboutBox(e.form(), e.form().local<MainFormState>().MVMENU);
    });
    m.on("btnHelp", EventKind::kPushButton, [](Event& e) {
        e.runtime().setStatus("Loading help system, please wait...");
        (void)e.runtime().helpContents("merrivan.hlp");
    });
    m.on("btnExit", EventKind::kPushButton, [](Event& e) { (void)e.form().close(); });
}

}  // namespace merrivan::forms::main_form

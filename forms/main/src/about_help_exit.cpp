// About, Help and Exit: the shared picture-button behaviour (pressed look, status texts, the
// Help button's push) and what pressing About and Exit does.
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/about_box.h"
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;

void registerPictureButtons(form::FormModule& m) {
    attachPictureButtons(m);
    attachHelpPush(m);
    m.on("btnAbout", EventKind::kPushButton,
         [](Event& e) { openAboutBox(e.form(), e.form().state<MainFormState>().MVMENU); });
    m.on("btnExit", EventKind::kPushButton, [](Event& e) { alreadyShown(e.form().close()); });
}

}  // namespace merrivan::forms::main_form

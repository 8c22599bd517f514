/*
 * Turns the Enter key, matched by its name, into a push of btnOK, with the default disabled before
 * the press.
 */
#include "merrivan/forms/enter_presses_ok.h"

#include "merrivan/form/event.h"
#include "merrivan/form/form.h"

namespace merrivan::forms {

void attachEnterPressesOk(form::FormModule& module) {
    module.onForm(form::EventKind::kKeyPhysical, [](form::Event& e) {
        if (e.keyName() != "VK_RETURN")
            return;
        e.disableDefault();
        alreadyShown(e.form().pressButton("btnOK"));
    });
}

}  // namespace merrivan::forms

#pragma once
// Enter pressing the OK button of a form that has no object taking the focus (the startup form,
// the about box): the key is bound for the form itself.

#include "merrivan/form/module.h"

namespace merrivan::forms {

// Registers a form keyPhysical handler on `module`: VK_RETURN disables the key's default action
// and presses "btnOK" (a form without one ignores the press); every other key passes untouched.
void attachEnterPressesOk(form::FormModule& module);

}  // namespace merrivan::forms

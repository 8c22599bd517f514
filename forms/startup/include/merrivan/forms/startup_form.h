#pragma once
// The startup form MERRIVAN: the title picture and OK. OK (or Enter) opens the main form
// "mvmain" and closes the startup form, whether or not the main form could be opened (the
// runtime reports a failed open itself).

#include "merrivan/form/module.h"

namespace merrivan::forms {

// Registers the startup form's handlers under the module name "MERRIVAN".
void registerStartupForm(form::ModuleRegistry& modules);

}  // namespace merrivan::forms

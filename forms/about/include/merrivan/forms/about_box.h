#pragma once
// The about box MVABOUT: the product, its version, whom to write to, and OK.
//
// The main form and the report browser open it from their About button with openAboutBox and
// wait until it closes; it closes with OK (the first mouse press on OK after it opens is
// swallowed, so a stray click cannot dismiss it) or at once with Enter.

#include "merrivan/form/form.h"
#include "merrivan/form/menu.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

// Registers the about box's handlers under the module name "MVABOUT".
void registerAboutBox(form::ModuleRegistry& modules);

// Shows the about box over `caller` and returns when it has closed. While it is up the menu bar
// holds one blank entry and `caller` is hidden; afterwards `caller` is shown again with
// `callerMenu` as the menu bar. When the box cannot be opened the runtime has reported why, and
// the caller comes back the same way.
void openAboutBox(form::Form& caller, const form::MenuBar& callerMenu);

}  // namespace merrivan::forms

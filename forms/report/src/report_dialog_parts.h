#pragma once
// The parts of the report dialog's module, each registering its handlers on the module.

#include "merrivan/form/module.h"

namespace merrivan::forms::report_dialog {

void registerChoiceGroups(form::FormModule& m);  // the three groups of buttons

}  // namespace merrivan::forms::report_dialog

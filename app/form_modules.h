#pragma once
// The form modules compiled into the program, registered under their module names.

#include "merrivan/form/module.h"

namespace merrivan::app {

void registerFormModules(form::ModuleRegistry& modules);

}  // namespace merrivan::app

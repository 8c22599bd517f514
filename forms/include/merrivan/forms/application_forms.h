#pragma once
// Every form module of the application, registered under its module name, so that opening a
// form by name ("mvmain", "mvabout", ...) finds the handlers compiled into the program.

#include "merrivan/form/module.h"

namespace merrivan::forms {

// Adds the startup form MERRIVAN, the main form MVMAIN, the about box MVABOUT, the search dialog
// SEEKBOX, the print dialog PAPERBOX, the report dialog SUMUPBOX and the report browser MVREPORT
// to `modules`.
void registerApplicationForms(form::ModuleRegistry& modules);

}  // namespace merrivan::forms

#pragma once
// Opening the help file from a form: the status line says it is loading, then the viewer opens.
// The viewer's result is not examined (the desktop reports its own failures).

#include <optional>

#include "merrivan/form/runtime.h"

namespace merrivan::forms {

// "Loading help system, please wait..." on the status line, then merrivan.hlp at its contents
// (context nullopt) or at the context number.
void loadHelp(form::Runtime& runtime, std::optional<int> context);

}  // namespace merrivan::forms

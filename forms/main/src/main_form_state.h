#pragma once
// What the main form keeps while it is open: the menu bar with its four pop-ups, the table cursor
// of the ten-record moves, and the report command's last answer. SRCHSTART lives in the form's
// variables, where search-next reads it.
//
// Owner and life: the main form itself (registerMainForm says m.keepsState<MainFormState>()); the
// runtime makes it when it builds the form, before the form's first event, and it goes with the
// form. Handlers reach it with form.state<MainFormState>().

#include "merrivan/form/form_state.h"
#include "merrivan/form/menu.h"
#include "merrivan/forms/record_moves.h"
#include "merrivan/forms/report_command.h"

namespace merrivan::forms::main_form {

struct MainFormState : form::FormState {
    form::MenuBar MVMENU;
    form::Menu P1;  // File
    form::Menu P2;  // Edit
    form::Menu P3;  // Movement
    form::Menu P4;  // Help
    MovesCursor moves;
    // The numbering walk's and the report query's last answer, kept while the form is open so
    // that the same report over unchanged tables is not made again.
    ReportProduction reports;
};

}  // namespace merrivan::forms::main_form

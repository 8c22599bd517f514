#pragma once
// What the main form keeps while it is open (Form::local<MainFormState>()): the menu bar with its
// four pop-ups. The table cursor TC of the ten-record moves is forms/shared's MovesCursor;
// SRCHSTART lives in the form's variables, where search-next reads it.

#include "merrivan/form/menu.h"

namespace merrivan::forms::main_form {

struct MainFormState {
    form::MenuBar MVMENU;
    form::Menu P1;  // File
    form::Menu P2;  // Edit
    form::Menu P3;  // Movement
    form::Menu P4;  // Help
};

}  // namespace merrivan::forms::main_form

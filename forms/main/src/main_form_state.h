#pragma once
// What the main form keeps while it is open (Form::local<MainFormState>()): the table cursor of
// the ten-record moves and the menu bar with its four pop-ups. SRCHSTART lives in the form's
// variables, where search-next reads it.

#include "merrivan/db/cursor.h"
#include "merrivan/form/menu.h"

namespace merrivan::forms::main_form {

struct MainFormState {
    db::Cursor TC;  // attached to the form's record by the ten-record moves
    form::MenuBar MVMENU;
    form::Menu P1;  // File
    form::Menu P2;  // Edit
    form::Menu P3;  // Movement
    form::Menu P4;  // Help
};

}  // namespace merrivan::forms::main_form

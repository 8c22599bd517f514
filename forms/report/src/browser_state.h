#pragma once
// What the report browser keeps while it is open: the menu bar and its four pop-ups, the table
// cursor of the ten-record moves, and the records as they were made, remembered when each is
// first changed (for the write-back when it closes).
//
// Owner and life: the browser form itself (registerReportBrowser says
// m.keepsState<BrowserState>()); the runtime makes it when it builds the form, before the form's
// first event, and it goes with the form, so the close handler that writes back still has it.
// Handlers reach it with form.state<BrowserState>().

#include "merrivan/form/form_state.h"
#include "merrivan/form/menu.h"
#include "merrivan/forms/record_moves.h"
#include "merrivan/forms/report_browser.h"

namespace merrivan::forms::report_browser {

struct BrowserState : form::FormState {
    form::MenuBar MVRMENU;
    form::Menu P1;  // File
    form::Menu P2;  // Edit
    form::Menu P3;  // Movement
    form::Menu P4;  // Help
    MovesCursor moves;
    ReportRecordsAsMade asMade;
};

}  // namespace merrivan::forms::report_browser

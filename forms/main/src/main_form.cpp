/*
 * Assembles the main form's module: one registration call adds the form's state and the handlers
 * of every part to the same module, and the report button is wired here directly.
 */
#include "merrivan/forms/main_form.h"

#include "main_form_parts.h"
#include "main_form_state.h"
#include "merrivan/form/event.h"
#include "merrivan/forms/print_command.h"
#include "merrivan/forms/report_command.h"
#include "merrivan/forms/search_commands.h"
#include "merrivan/forms/tool_bar.h"

namespace merrivan::forms {

void registerMainForm(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add("MVMAIN");
    m.keepsState<main_form::MainFormState>();
    main_form::registerFormEvents(m);
    main_form::registerRecordCommands(m);
    attachToolBarStatusTexts(m, mainToolBar());
    attachSearchCommands(m);
    main_form::registerMenu(m);
    main_form::registerKeys(m);
    main_form::registerPictureButtons(m);
    main_form::registerRepeatEmployerWord(m);
    attachPrintCommand(m, kContactPrint);
    m.on("ReportBtn", form::EventKind::kPushButton, [](form::Event& e) {
        // Fetched at each press because the state belongs to the open form; the reference lets the
        // report command work on the form's own kept answer.
        main_form::MainFormState& s = e.form().state<main_form::MainFormState>();
        runReportCommand(e.form(), s.MVMENU, s.reports);
    });
}

}  // namespace merrivan::forms

#include "merrivan/forms/report_browser.h"

#include "browser_parts.h"
#include "merrivan/form/event.h"
#include "merrivan/forms/about_box.h"
#include "merrivan/forms/picture_buttons.h"
#include "merrivan/forms/print_command.h"
#include "merrivan/forms/record_moves.h"
#include "merrivan/forms/search_commands.h"
#include "merrivan/forms/tool_bar.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;

void registerReportBrowser(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add(kReportBrowserForm);
    m.keepsState<report_browser::BrowserState>();
    report_browser::registerFormEvents(m);
    attachRecordMoves(m, [](form::Form& f) -> MovesCursor& {
        return f.state<report_browser::BrowserState>().moves;
    });
    attachToolBarStatusTexts(m, reportBrowserToolBar());
    report_browser::registerMenu(m);
    report_browser::registerKeys(m);

    attachPictureButtons(m);
    attachSearchCommands(m);                     // over MVREPORT.DB, its own positions
    attachPrintCommand(m, kReportBrowserPrint);  // no numbering; the list layout by report kind
    attachHelpPush(m);                           // help at context 4
    m.on("btnAbout", EventKind::kPushButton, [](Event& e) {
        openAboutBox(e.form(), e.form().state<report_browser::BrowserState>().MVRMENU);
    });
    // Return: the record on screen is written and the browser closes; its close writes the
    // marked records back.
    m.on("btnReturn", EventKind::kPushButton, [](Event& e) { alreadyShown(e.form().close()); });
}

}  // namespace merrivan::forms

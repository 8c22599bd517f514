/*
 * Passes one registry through the register function of each form in turn, so that all work on the
 * same set of modules; registerStartupForm, for one, adds the module "MERRIVAN" and its handlers.
 */
#include "merrivan/forms/application_forms.h"

#include "merrivan/forms/about_box.h"
#include "merrivan/forms/main_form.h"
#include "merrivan/forms/print_dialog.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/forms/report_dialog.h"
#include "merrivan/forms/search_dialog.h"
#include "merrivan/forms/startup_form.h"

namespace merrivan::forms {

void registerApplicationForms(form::ModuleRegistry& modules) {
    registerStartupForm(modules);
    registerMainForm(modules);
    registerAboutBox(modules);
    registerSearchDialog(modules);
    registerPrintDialog(modules);
    registerReportDialog(modules);
    registerReportBrowser(modules);
}

}  // namespace merrivan::forms

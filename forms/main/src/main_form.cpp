#include "merrivan/forms/main_form.h"

#include "main_form_parts.h"

namespace merrivan::forms {

void registerMainForm(form::ModuleRegistry& modules) {
    form::FormModule& m = modules.add("MVMAIN");
    main_form::registerFormEvents(m);
    main_form::registerRecordCommands(m);
    main_form::registerToolBarStatus(m);
    main_form::registerMenu(m);
    main_form::registerKeys(m);
    main_form::registerPictureButtons(m);
}

}  // namespace merrivan::forms

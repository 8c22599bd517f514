#include "form_modules.h"

// Each form module's library is linked, and its MERRIVAN_HAVE_... set, by app/CMakeLists.txt
// once the module exists.
#if MERRIVAN_HAVE_STARTUP_FORM
#include "merrivan/forms/startup_form.h"
#endif
#if MERRIVAN_HAVE_MAIN_FORM
#include "merrivan/forms/main_form.h"
#endif
#if MERRIVAN_HAVE_ABOUT_BOX
#include "merrivan/forms/about_box.h"
#endif

namespace merrivan::app {

void registerFormModules(form::ModuleRegistry& modules) {
#if MERRIVAN_HAVE_STARTUP_FORM
    forms::registerStartupForm(modules);
#endif
#if MERRIVAN_HAVE_MAIN_FORM
    forms::registerMainForm(modules);
#endif
#if MERRIVAN_HAVE_ABOUT_BOX
    forms::registerAboutBox(modules);
#endif
    (void)modules;
}

}  // namespace merrivan::app

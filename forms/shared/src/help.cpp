/*
 * Puts the loading text on the status line before asking the runtime for help, at a context number
 * or the contents.
 */
#include "merrivan/forms/help.h"

#include <string>

#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {

void loadHelp(form::Runtime& runtime, std::optional<int> context) {
    runtime.setStatus(std::string(kLoadingHelp));
    const std::string file(kHelpFile);
    if (context)
        alreadyShown(runtime.helpContext(file, *context));
    else
        alreadyShown(runtime.helpContents(file));
}

}  // namespace merrivan::forms

#include "merrivan/forms/help.h"

#include <string>

#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {

void loadHelp(form::Runtime& runtime, std::optional<int> context) {
    runtime.setStatus(std::string(kLoadingHelp));
    const std::string file(kHelpFile);
    // A help that cannot open has said why in its box.
    alreadyShown(context ? runtime.helpContext(file, *context) : runtime.helpContents(file));
    // Once the help shows (or has said why not), the loading text goes, unless the status line
    // says something else by now.
    if (runtime.statusText() == kLoadingHelp)
        runtime.setStatus("");
}

}  // namespace merrivan::forms

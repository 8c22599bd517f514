/*
 * Builds the bar from locals on each call, so callers share nothing.
 */
#include "merrivan/forms/blank_menu_bar.h"

namespace merrivan::forms {

form::MenuBar blankMenuBar() {
    form::Menu blank;
    blank.addItem("");
    form::MenuBar bar;
    bar.addPopup("", blank);
    return bar;
}

}  // namespace merrivan::forms

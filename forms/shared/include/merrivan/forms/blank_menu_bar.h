#pragma once
// The menu bar a form shows in place of the host's menus while it is up: one pop-up with a blank
// title holding one blank item, so no menu can be chosen and the bar keeps its height.

#include "merrivan/form/menu.h"

namespace merrivan::forms {

// A fresh value each call; the startup form and the about box show it.
form::MenuBar blankMenuBar();

}  // namespace merrivan::forms

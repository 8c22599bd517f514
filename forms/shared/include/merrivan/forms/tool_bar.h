#pragma once
// The tool-bar buttons of the main form and the report browser: plain push buttons whose only
// mouse handler shows a fixed status text on every pointer entry (nothing on exit).

#include <span>
#include <string_view>

#include "merrivan/form/module.h"

namespace merrivan::forms {

struct ToolBarButton {
    std::string_view button;      // "AddRecBtn"
    std::string_view statusText;  // "Add Record"
    std::string_view keys;        // the key that presses it ("Insert"), for screen readers
};

// The main form's twelve tool-bar buttons with their status texts, in tool-bar order.
std::span<const ToolBarButton> mainToolBar();
// The report browser's nine (the main form's less AddRecBtn, MinusRecBtn and ReportBtn).
std::span<const ToolBarButton> reportBrowserToolBar();

// Registers the status-text mouseEnter handler of each button, and tells screen readers each
// button's name (its status text) and key.
void attachToolBarStatusTexts(form::FormModule& module, std::span<const ToolBarButton> buttons);

}  // namespace merrivan::forms

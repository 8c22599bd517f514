#include "merrivan/forms/tool_bar.h"

#include <string>

#include "merrivan/form/runtime.h"

namespace merrivan::forms {
namespace {

constexpr ToolBarButton kMain[] = {
    {"AddRecBtn", "Add Record"},
    {"MinusRecBtn", "Delete Record"},
    {"BeginBtn", "Beginning of Table"},
    {"Minus10Btn", "Minus 10 Records"},
    {"Minus1Btn", "Minus 1 Record"},
    {"Plus1Btn", "Plus 1 Record"},
    {"Plus10Btn", "Plus 10 Records"},
    {"EndBtn", "End of Table"},
    {"SearchBtn", "Search"},
    {"SrchDotBtn", "Search Next..."},
    {"ReportBtn", "Report"},
    {"PrintBtn", "Print"},
};

constexpr ToolBarButton kReportBrowser[] = {
    {"BeginBtn", "Beginning of Table"},
    {"Minus10Btn", "Minus 10 Records"},
    {"Minus1Btn", "Minus 1 Record"},
    {"Plus1Btn", "Plus 1 Record"},
    {"Plus10Btn", "Plus 10 Records"},
    {"EndBtn", "End of Table"},
    {"SearchBtn", "Search"},
    {"SrchDotBtn", "Search Next..."},
    {"PrintBtn", "Print"},
};

}  // namespace

std::span<const ToolBarButton> mainToolBar() {
    return kMain;
}
std::span<const ToolBarButton> reportBrowserToolBar() {
    return kReportBrowser;
}

void attachToolBarStatusTexts(form::FormModule& module, std::span<const ToolBarButton> buttons) {
    for (const ToolBarButton& b : buttons) {
        std::string text(b.statusText);
        module.on(b.button, form::EventKind::kMouseEnter,
                  [text](form::Event& e) { e.runtime().setStatus(text); });
    }
}

}  // namespace merrivan::forms

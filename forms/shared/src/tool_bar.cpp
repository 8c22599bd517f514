/*
 * Keeps the status texts of two tool bars in constant tables and shows a button's text when the
 * mouse enters it. Either list can be passed to attachToolBarStatusTexts, which adds one
 * mouse-enter handler per entry to the given module. What a button does when pressed is not
 * handled here.
 */
#include "merrivan/forms/tool_bar.h"

#include <string>

#include "merrivan/form/runtime.h"

namespace merrivan::forms {
namespace {

// Each button once, with its status text; the two tool bars list the ones they have.
constexpr ToolBarButton kAddRecord{"AddRecBtn", "Add Record"};
constexpr ToolBarButton kDeleteRecord{"MinusRecBtn", "Delete Record"};
constexpr ToolBarButton kBeginning{"BeginBtn", "Beginning of Table"};
constexpr ToolBarButton kMinus10{"Minus10Btn", "Minus 10 Records"};
constexpr ToolBarButton kMinus1{"Minus1Btn", "Minus 1 Record"};
constexpr ToolBarButton kPlus1{"Plus1Btn", "Plus 1 Record"};
constexpr ToolBarButton kPlus10{"Plus10Btn", "Plus 10 Records"};
constexpr ToolBarButton kEnd{"EndBtn", "End of Table"};
constexpr ToolBarButton kSearch{"SearchBtn", "Search"};
constexpr ToolBarButton kSearchNext{"SrchDotBtn", "Search Next..."};
constexpr ToolBarButton kReport{"ReportBtn", "Report"};
constexpr ToolBarButton kPrint{"PrintBtn", "Print"};

constexpr ToolBarButton kMain[] = {kAddRecord, kDeleteRecord, kBeginning, kMinus10,
                                   kMinus1,    kPlus1,        kPlus10,    kEnd,
                                   kSearch,    kSearchNext,   kReport,    kPrint};

// The main list without Add Record, Delete Record and Report; the rest keep the same order.
constexpr ToolBarButton kReportBrowser[] = {kBeginning, kMinus10, kMinus1,     kPlus1, kPlus10,
                                            kEnd,       kSearch,  kSearchNext, kPrint};

}  // namespace

// The span views an array of static lifetime, so a caller may keep it.
std::span<const ToolBarButton> mainToolBar() {
    return kMain;
}
std::span<const ToolBarButton> reportBrowserToolBar() {
    return kReportBrowser;
}

void attachToolBarStatusTexts(form::FormModule& module, std::span<const ToolBarButton> buttons) {
    for (const ToolBarButton& b : buttons) {
        // The handler captures its own copy of the text, so it needs nothing from the caller's
        // list when it runs later.
        std::string text(b.statusText);
        module.on(b.button, form::EventKind::kMouseEnter,
                  [text](form::Event& e) { e.runtime().setStatus(text); });
    }
}

}  // namespace merrivan::forms

/*
 * Keeps the tool-bar texts in constant tables and wires them to a form module.
 * attachToolBarStatusTexts takes one of the two spans and registers hover handlers and
 * screen-reader descriptions; the pushes of the six movement buttons come from attachRecordMoves
 * under the same names. The key strings are descriptions and bind nothing here.
 */
#include "merrivan/forms/tool_bar.h"

#include <string>

#include "merrivan/form/runtime.h"

namespace merrivan::forms {
namespace {

// Each button once, with its status text and the key that presses it (the form's key handler,
// or the runtime's record keys); the two tool bars list the ones they have.
constexpr ToolBarButton kAddRecord{"AddRecBtn", "Add Record", "Insert"};
constexpr ToolBarButton kDeleteRecord{"MinusRecBtn", "Delete Record", "Ctrl+Del"};
constexpr ToolBarButton kBeginning{"BeginBtn", "Beginning of Table", "Ctrl+Home"};
constexpr ToolBarButton kMinus10{"Minus10Btn", "Minus 10 Records", "Ctrl+PgUp"};
constexpr ToolBarButton kMinus1{"Minus1Btn", "Minus 1 Record", "PgUp"};
constexpr ToolBarButton kPlus1{"Plus1Btn", "Plus 1 Record", "PgDn"};
// Near the end the move is shorter: at record 95 of 100, 105 is past the end, so plusTen goes to
// the last record.
constexpr ToolBarButton kPlus10{"Plus10Btn", "Plus 10 Records", "Ctrl+PgDn"};
constexpr ToolBarButton kEnd{"EndBtn", "End of Table", "Ctrl+End"};
constexpr ToolBarButton kSearch{"SearchBtn", "Search", "F3"};
constexpr ToolBarButton kSearchNext{"SrchDotBtn", "Search Next...", "Ctrl+G"};
constexpr ToolBarButton kReport{"ReportBtn", "Report", "F11"};
constexpr ToolBarButton kPrint{"PrintBtn", "Print", "F12"};

constexpr ToolBarButton kMain[] = {kAddRecord, kDeleteRecord, kBeginning, kMinus10,
                                   kMinus1,    kPlus1,        kPlus10,    kEnd,
                                   kSearch,    kSearchNext,   kReport,    kPrint};

constexpr ToolBarButton kReportBrowser[] = {kBeginning, kMinus10, kMinus1,     kPlus1, kPlus10,
                                            kEnd,       kSearch,  kSearchNext, kPrint};

}  // namespace

std::span<const ToolBarButton> mainToolBar() {
    // The array has static storage, so the span outlives the call.
    return kMain;
}
std::span<const ToolBarButton> reportBrowserToolBar() {
    return kReportBrowser;
}

void attachToolBarStatusTexts(form::FormModule& module, std::span<const ToolBarButton> buttons) {
    for (const ToolBarButton& b : buttons) {
        std::string text(b.statusText);
        // The status text serves as the name, so the description stays empty, the reverse of
        // attachPictureButton.
        module.describe(b.button, {text, "", std::string(b.keys)});
        // The handler captures its own copy of the text, independent of the caller's span.
        module.on(b.button, form::EventKind::kMouseEnter,
                  [text](form::Event& e) { e.runtime().setStatus(text); });
    }
}

}  // namespace merrivan::forms

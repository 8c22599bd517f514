// Every tool-bar button names its command on the status line when the pointer enters it; the
// text stays after the pointer leaves.
#include "main_form_parts.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms::main_form {

namespace {

struct StatusText {
    const char* button;
    const char* text;
};

constexpr StatusText kToolBarStatus[] = {
    {"AddRecBtn", "Add Record"},       {"MinusRecBtn", "Delete Record"},
    {"BeginBtn", "Beginning of Table"}, {"Minus10Btn", "Minus 10 Records"},
    {"Minus1Btn", "Minus 1 Record"},   {"Plus1Btn", "Plus 1 Record"},
    {"Plus10Btn", "Plus 10 Records"},  {"EndBtn", "End of Table"},
    {"SearchBtn", "Search"},           {"SrchDotBtn", "Search Next..."},
    {"ReportBtn", "Report"},           {"PrintBtn", "Print"},
};

}  // namespace

void registerToolBarStatus(form::FormModule& m) {
    for (const StatusText& s : kToolBarStatus) {
        m.on(s.button, form::EventKind::kMouseEnter,
             [text = s.text](form::Event& e) { e.runtime().setStatus(text); });
    }
}

}  // namespace merrivan::forms::main_form

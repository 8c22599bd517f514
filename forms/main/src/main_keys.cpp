// The main form's key handler. It sees every key bound for any object of the form before that
// object does (and the keys bound for the form itself, such as the ones the menu sends).
//
//  1. Ctrl+Del, wherever it is bound: delete the record (after the question), never delete
//     characters in the field.
//  2. For keys bound for an object: F1, F3, F11 and F12 with or without Ctrl, and Ctrl+G,
//     Ctrl+PgDn and Ctrl+PgUp, press their buttons.
//  3. Everything else takes its default action: Page Down, Page Up, Insert, Ctrl+Home and
//     Ctrl+End reach the runtime's record handling, and G without Ctrl is typed.
#include "main_form_parts.h"

#include "merrivan/form/event.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;

namespace {

struct KeyCommand {
    const char* key;
    bool needsCtrl;
    const char* button;
};

constexpr KeyCommand kKeyCommands[] = {
    {"VK_F1", false, "btnHelp"},      {"VK_F11", false, "ReportBtn"},
    {"VK_F12", false, "PrintBtn"},    {"VK_F3", false, "SearchBtn"},
    {"G", true, "SrchDotBtn"},        {"VK_NEXT", true, "Plus10Btn"},
    {"VK_PRIOR", true, "Minus10Btn"},
};

}  // namespace

void registerKeys(form::FormModule& m) {
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        const std::string key = e.keyName();
        const bool ctrl = e.isControlKeyDown();
        if (key == "VK_DELETE" && ctrl) {
            e.disableDefault();
            alreadyShown(e.form().pressButton("MinusRecBtn"));
            return;
        }
        if (!e.isPreFilter())
            return;
        for (const KeyCommand& c : kKeyCommands) {
            if (key == c.key && (ctrl || !c.needsCtrl)) {
                e.disableDefault();
                alreadyShown(e.form().pressButton(c.button));
                return;
            }
        }
    });
}

}  // namespace merrivan::forms::main_form

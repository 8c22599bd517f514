// The picture-button handlers (see picture_buttons.h for the behaviour).
#include <string>

#include "merrivan/ascii_case.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "merrivan/forms/help.h"
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {
namespace {

using form::Event;
using form::EventKind;
using form::FormObject;

constexpr std::string_view kIsDown = "BTNISDOWN";
constexpr std::string_view kMouseOk = "MOUSEOK";

void setFace(FormObject& button, std::string_view face, bool visible) {
    // A face the button lacks is skipped, which lets the open handler name both btnDown and btnDn.
    if (FormObject* f = button.find(face))
        f->setVisible(visible);
}

// The raised face on top; hiding it shows the pressed face underneath.
void showRaised(FormObject& button, bool raised) {
    setFace(button, "btnUp", raised);
}

// True when the guard swallowed this event (MOUSEOK was 0: it is 1 now).
bool swallowedByGuard(Event& e) {
    // The flag belongs to the form, so one swallowed event arms its other guarded buttons too,
    // whichever guard they use: on SUMUPBOX, entering btnHelp first lets the next press on btnOK
    // through.
    if (e.form().vars().number(kMouseOk) != 0)
        return false;
    e.form().vars().set(kMouseOk, 1);
    e.disableDefault();
    return true;
}

// The keys that press a picture button: every form's key handler presses btnOK on Enter, btnCancel
// on Esc and btnHelp on F1; Exit, About and Return are items of the browsing forms' menus.
std::string keysOf(std::string_view button) {
    constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"btnOK", "Enter"},      {"btnCancel", "Esc"},     {"btnHelp", "F1"},
        {"btnExit", "Alt+F, E"}, {"btnAbout", "Alt+H, A"}, {"btnReturn", "Alt+F, R"},
    };
    for (const auto& [name, keys] : kKeys)
        if (sameNameAnyCase(name, button))
            return std::string(keys);
    return {};
}

}  // namespace

void attachPictureButton(form::FormModule& module, const PictureButton& config) {
    const std::string button(config.button);
    const Guard guard = config.guard;
    const std::string status(config.statusText);
    // A screen reader names the button by its caption (the FDL's label) and describes it by the
    // status text the pointer shows.
    module.describe(button, {"", status, keysOf(button)});

    module.on(button, EventKind::kOpen, [](Event& e) {
        FormObject& b = *e.target();
        setFace(b, "btnUp", true);
        setFace(b, "btnDown", true);
        setFace(b, "btnDn", true);
        b.vars().set(kIsDown, false);
    });
    module.on(button, EventKind::kMouseDown, [guard](Event& e) {
        if (guard == Guard::kPress && swallowedByGuard(e))
            return;
        FormObject& b = *e.target();
        showRaised(b, false);
        b.vars().set(kIsDown, true);
    });
    module.on(button, EventKind::kMouseUp, [](Event& e) {
        FormObject& b = *e.target();
        showRaised(b, true);
        bool press = b.vars().logical(kIsDown) && e.isInside();
        b.vars().set(kIsDown, false);
        if (press)
            alreadyShown(b.press());
    });
    module.on(button, EventKind::kMouseEnter, [guard, status](Event& e) {
        if (guard == Guard::kEnter && swallowedByGuard(e))
            return;
        FormObject& b = *e.target();
        if (e.isLeftDown() && b.vars().logical(kIsDown))
            showRaised(b, false);
        if (!status.empty())
            e.runtime().setStatus(status);
    });
    module.on(button, EventKind::kMouseExit, [](Event& e) {
        if (e.isLeftDown())
            showRaised(*e.target(), true);
    });
}

void attachHelpPush(form::FormModule& module) {
    for (const PictureButton& config : pictureButtons()) {
        if (!sameNameAnyCase(config.module, module.name()) ||
            !(config.helpContents || config.helpContext))
            continue;
        // The contents flag wins over a number: MVMAIN's row gives nullopt, MVREPORT's gives 4.
        std::optional<int> context = config.helpContents ? std::nullopt : config.helpContext;
        module.on(std::string(config.button), EventKind::kPushButton,
                  [context](Event& e) { loadHelp(e.runtime(), context); });
    }
}

void attachPictureButtons(form::FormModule& module) {
    // A module with no rows in the table gets no handlers here.
    for (const PictureButton& config : pictureButtons())
        if (sameNameAnyCase(config.module, module.name()))
            attachPictureButton(module, config);
}

}  // namespace merrivan::forms

// The main form's menu bar and its menu handler.
//
// The items carry their shortcut hint after a tab ("&Report\tF11"); the hint is display text
// only: the keys work through the key handler or the runtime's default key handling. Each
// choice presses one of the form's buttons, or sends a plain key to the form so that the
// runtime's default record handling applies, or opens the help file at support information.
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/event.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

enum class Action { kPress, kSendKey, kSupportInfo };

struct MenuCommand {
    const char* item;
    Action action;
    const char* button = nullptr;  // kPress
    int virtualKey = 0;            // kSendKey
    int shiftState = 0;
};

// Compared in this order; the first equal text decides.
const MenuCommand kMenuCommands[] = {
    {"&Report\tF11", Action::kPress, "ReportBtn"},
    {"&Print\tF12", Action::kPress, "PrintBtn"},
    {"&Exit", Action::kPress, "btnExit"},
    {"&Add Record\tInsert", Action::kSendKey, nullptr, form::vk::kInsert, form::shift::kNone},
    {"&Delete Record\tCtrl+Del", Action::kPress, "MinusRecBtn"},
    {"&Search...\tF3", Action::kPress, "SearchBtn"},
    {"Search &Next\tCtrl+G", Action::kPress, "SrchDotBtn"},
    {"&Next Record\tPgDn", Action::kSendKey, nullptr, form::vk::kNext, form::shift::kNone},
    {"&Previous Record\tPgUp", Action::kSendKey, nullptr, form::vk::kPrior, form::shift::kNone},
    {"Next &Set\tCtrl+PgDn", Action::kPress, "Plus10Btn"},
    {"Pre&vious Set\tCtrl+PgUp", Action::kPress, "Minus10Btn"},
    {"&Beginning\tCtrl+Home", Action::kSendKey, nullptr, form::vk::kHome, form::shift::kCtrl},
    {"&End\tCtrl+End", Action::kSendKey, nullptr, form::vk::kEnd, form::shift::kCtrl},
    {"&Contents\tF1", Action::kPress, "btnHelp"},
    {"&Support Info", Action::kSupportInfo},
    {"&About Merrivan...", Action::kPress, "btnAbout"},
};

void run(Form& f, const MenuCommand& c) {
    switch (c.action) {
        case Action::kPress:
            (void)f.pressButton(c.button);
            break;
        case Action::kSendKey:
            (void)f.sendKey(0, c.virtualKey, c.shiftState);
            break;
        case Action::kSupportInfo:
            (void)f.runtime().helpContext("MERRIVAN.HLP", 5);
            break;
    }
}

}  // namespace

void buildAndShowMenu(Form& f) {
    MainFormState& s = f.local<MainFormState>();
    s.P1 = {};
    s.P1.addItem("&Report\tF11").addItem("&Print\tF12").addSeparator().addItem("&Exit");
    s.P2 = {};
    s.P2.addItem("&Add Record\tInsert")
        .addItem("&Delete Record\tCtrl+Del")
        .addSeparator()
        .addItem("&Search...\tF3")
        .addItem("Search &Next\tCtrl+G");
    s.P3 = {};
    s.P3.addItem("&Next Record\tPgDn")
        .addItem("&Previous Record\tPgUp")
        .addItem("Next &Set\tCtrl+PgDn")
        .addItem("Pre&vious Set\tCtrl+PgUp")
        .addItem("&Beginning\tCtrl+Home")
        .addItem("&End\tCtrl+End");
    s.P4 = {};
    s.P4.addItem("&Contents\tF1").addSeparator().addItem("&Support Info").addSeparator().addItem(
        "&About Merrivan...");
    s.MVMENU = {};
    s.MVMENU.addPopup("&File", s.P1).addPopup("&Edit", s.P2).addPopup("&Movement", s.P3).addPopup("&Help", s.P4);
    f.runtime().showMenuBar(s.MVMENU);
}

void registerMenu(form::FormModule& m) {
    m.onForm(EventKind::kMenuAction, [](Event& e) {
        if (!e.isFormEvent()) return;
        const std::string& CHOICE = e.menuChoice();
        for (const MenuCommand& c : kMenuCommands) {
            if (CHOICE == c.item) {
                run(e.form(), c);
                return;
            }
        }
    });
}

}  // namespace merrivan::forms::main_form

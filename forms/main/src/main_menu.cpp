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

enum class Popup { kFile, kEdit, kMovement, kHelp };

// The menu bar and its dispatch come from this one table: the order of the rows is the order of
// the items, and a row with `separatorBefore` gets a separator line above its item.
struct MenuCommand {
    Popup popup;
    const char* item;
    Action action;
    const char* button = nullptr;  // kPress
    int virtualKey = 0;            // kSendKey
    int shiftState = 0;
    bool separatorBefore = false;
};

constexpr bool kSeparatorBefore = true;

const MenuCommand kMenuCommands[] = {
    {Popup::kFile, "&Report\tF11", Action::kPress, "ReportBtn"},
    {Popup::kFile, "&Print\tF12", Action::kPress, "PrintBtn"},
    {Popup::kFile, "&Exit", Action::kPress, "btnExit", 0, 0, kSeparatorBefore},
    {Popup::kEdit, "&Add Record\tInsert", Action::kSendKey, nullptr, form::vk::kInsert},
    {Popup::kEdit, "&Delete Record\tCtrl+Del", Action::kPress, "MinusRecBtn"},
    {Popup::kEdit, "&Search...\tF3", Action::kPress, "SearchBtn", 0, 0, kSeparatorBefore},
    {Popup::kEdit, "Search &Next\tCtrl+G", Action::kPress, "SrchDotBtn"},
    {Popup::kMovement, "&Next Record\tPgDn", Action::kSendKey, nullptr, form::vk::kNext},
    {Popup::kMovement, "&Previous Record\tPgUp", Action::kSendKey, nullptr, form::vk::kPrior},
    {Popup::kMovement, "Next &Set\tCtrl+PgDn", Action::kPress, "Plus10Btn"},
    {Popup::kMovement, "Pre&vious Set\tCtrl+PgUp", Action::kPress, "Minus10Btn"},
    {Popup::kMovement, "&Beginning\tCtrl+Home", Action::kSendKey, nullptr, form::vk::kHome,
     form::shift::kCtrl},
    {Popup::kMovement, "&End\tCtrl+End", Action::kSendKey, nullptr, form::vk::kEnd,
     form::shift::kCtrl},
    {Popup::kHelp, "&Contents\tF1", Action::kPress, "btnHelp"},
    {Popup::kHelp, "&Support Info", Action::kSupportInfo, nullptr, 0, 0, kSeparatorBefore},
    {Popup::kHelp, "&About Merrivan...", Action::kPress, "btnAbout", 0, 0, kSeparatorBefore},
};

form::Menu& popupMenu(MainFormState& s, Popup p) {
    switch (p) {
        case Popup::kFile:
            return s.P1;
        case Popup::kEdit:
            return s.P2;
        case Popup::kMovement:
            return s.P3;
        case Popup::kHelp:
            break;
    }
    return s.P4;
}

void run(Form& f, const MenuCommand& c) {
    switch (c.action) {
        case Action::kPress:
            alreadyShown(f.pressButton(c.button));
            break;
        case Action::kSendKey:
            alreadyShown(f.sendKey(0, c.virtualKey, c.shiftState));
            break;
        case Action::kSupportInfo:
            alreadyShown(f.runtime().helpContext("MERRIVAN.HLP", 5));
            break;
    }
}

}  // namespace

void buildAndShowMenu(Form& f) {
    MainFormState& s = f.local<MainFormState>();
    s.P1 = {};
    s.P2 = {};
    s.P3 = {};
    s.P4 = {};
    for (const MenuCommand& c : kMenuCommands) {
        form::Menu& menu = popupMenu(s, c.popup);
        if (c.separatorBefore)
            menu.addSeparator();
        menu.addItem(c.item);
    }
    s.MVMENU = {};
    s.MVMENU.addPopup("&File", s.P1)
        .addPopup("&Edit", s.P2)
        .addPopup("&Movement", s.P3)
        .addPopup("&Help", s.P4);
    f.runtime().showMenuBar(s.MVMENU);
}

void registerMenu(form::FormModule& m) {
    m.onForm(EventKind::kMenuAction, [](Event& e) {
        if (!e.isFormEvent())
            return;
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

// The report browser's menu bar, its menu handler and its key handler.
//
// Against the main form's: File holds Print and Return (no Report, Return in place of Exit),
// Edit only the two searches; Movement and Help are the same. The keys are the main form's
// less F11 (Report) and Ctrl+Del (Delete Record). Menu items press a button, or send a plain
// key to the form for the runtime's record handling, or open help at support information.
#include "browser_parts.h"
#include "merrivan/form/event.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms::report_browser {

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

const MenuCommand kMenuCommands[] = {
    {"&Print\tF12", Action::kPress, "PrintBtn"},
    {"&Return", Action::kPress, "btnReturn"},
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

struct KeyCommand {
    const char* key;
    bool needsCtrl;
    const char* button;
};

constexpr KeyCommand kKeyCommands[] = {
    {"VK_F1", false, "btnHelp"},    {"VK_F12", false, "PrintBtn"},    {"VK_F3", false, "SearchBtn"},
    {"VK_NEXT", true, "Plus10Btn"}, {"VK_PRIOR", true, "Minus10Btn"}, {"G", true, "SrchDotBtn"},
};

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
    BrowserState& s = f.local<BrowserState>();
    s.P1 = {};
    s.P1.addItem("&Print\tF12").addSeparator().addItem("&Return");
    s.P2 = {};
    s.P2.addItem("&Search...\tF3").addItem("Search &Next\tCtrl+G");
    s.P3 = {};
    s.P3.addItem("&Next Record\tPgDn")
        .addItem("&Previous Record\tPgUp")
        .addItem("Next &Set\tCtrl+PgDn")
        .addItem("Pre&vious Set\tCtrl+PgUp")
        .addItem("&Beginning\tCtrl+Home")
        .addItem("&End\tCtrl+End");
    s.P4 = {};
    s.P4.addItem("&Contents\tF1")
        .addSeparator()
        .addItem("&Support Info")
        .addSeparator()
        .addItem("&About Merrivan...");
    s.MVRMENU = {};
    s.MVRMENU.addPopup("&File", s.P1)
        .addPopup("&Edit", s.P2)
        .addPopup("&Movement", s.P3)
        .addPopup("&Help", s.P4);
    f.runtime().showMenuBar(s.MVRMENU);
}

void registerMenu(form::FormModule& m) {
    m.onForm(EventKind::kMenuAction, [](Event& e) {
        if (!e.isFormEvent())
            return;
        for (const MenuCommand& c : kMenuCommands) {
            if (e.menuChoice() == c.item) {
                run(e.form(), c);
                return;
            }
        }
    });
}

void registerKeys(form::FormModule& m) {
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        if (!e.isPreFilter())
            return;  // keys bound for an object of the form
        const std::string key = e.keyName();
        const bool ctrl = e.isControlKeyDown();
        for (const KeyCommand& c : kKeyCommands) {
            if (key == c.key && (ctrl || !c.needsCtrl)) {
                e.disableDefault();
                alreadyShown(e.form().pressButton(c.button));
                return;
            }
        }
    });
}

}  // namespace merrivan::forms::report_browser

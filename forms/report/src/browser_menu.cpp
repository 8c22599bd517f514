// The report browser's menu bar, its menu handler and its key handler.
//
// Against the main form's: File holds Print and Return (no Report, Return in place of Exit),
// Edit only the two searches; Movement and Help are the same. The keys are the main form's
// less F11 (Report) and Ctrl+Del (Delete Record), and Insert adds no record: the browser shows
// the records of a view, and a record made here would have no contact to be written back to (it
// would be lost on Return). Menu items press a button, or send a plain
// key to the form for the runtime's record handling, or open help at support information.
#include "browser_parts.h"
#include "merrivan/form/event.h"
#include "merrivan/form/keys.h"
#include "merrivan/forms/menu_table.h"

namespace merrivan::forms::report_browser {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

using H = MenuHeading;
using A = MenuAction;

// The menu bar and its handler come from this one table (see merrivan/forms/menu_table.h).
using namespace menu_items;
constexpr MenuCommand kMenuCommands[] = {
    kPrint,        {H::kFile, "&Return", A::kPress, "btnReturn", 0, 0, kSeparatorBefore},
    kSearch,       kSearchNext,
    kNextRecord,   kPreviousRecord,
    kNextSet,      kPreviousSet,
    kBeginning,    kEnd,
    kHelpContents, kSupportInfo,
    kAbout,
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

}  // namespace

void buildAndShowMenu(Form& f) {
    BrowserState& s = f.state<BrowserState>();
    buildAndShowMenuBar(f, kMenuCommands, {s.P1, s.P2, s.P3, s.P4, s.MVRMENU});
}

void registerMenu(form::FormModule& m) {
    attachMenuCommands(m, kMenuCommands);
}

void registerKeys(form::FormModule& m) {
    m.onForm(EventKind::kKeyPhysical, [](Event& e) {
        if (e.virtualKey() == form::vk::kInsert) {
            e.disableDefault();  // with any shift state, wherever the focus is
            return;
        }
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

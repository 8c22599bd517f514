// The main form's menu bar and its menu handler, both from the one table below (see
// merrivan/forms/menu_table.h). Each choice presses one of the form's buttons, or sends a plain
// key to the form so that the runtime's default record handling applies, or opens the help file
// at support information.
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/keys.h"
#include "merrivan/forms/menu_table.h"

namespace merrivan::forms::main_form {

namespace {

using H = MenuHeading;
using A = MenuAction;

// The order of the rows is the order of the items.
using namespace menu_items;
constexpr MenuCommand kMenuCommands[] = {
    {H::kFile, "&Report\tF11", A::kPress, "ReportBtn"},
    kPrint,
    {H::kFile, "&Exit", A::kPress, "btnExit", 0, 0, kSeparatorBefore},
    {H::kEdit, "&Add Record\tInsert", A::kSendKey, nullptr, form::vk::kInsert},
    {H::kEdit, "&Delete Record\tCtrl+Del", A::kPress, "MinusRecBtn"},
    afterSeparator(kSearch),
    kSearchNext,
    kNextRecord,
    kPreviousRecord,
    kNextSet,
    kPreviousSet,
    kBeginning,
    kEnd,
    kHelpContents,
    kSupportInfo,
    kAbout,
};

}  // namespace

void buildAndShowMenu(form::Form& f) {
    MainFormState& s = f.state<MainFormState>();
    buildAndShowMenuBar(f, kMenuCommands, {s.P1, s.P2, s.P3, s.P4, s.MVMENU});
}

void registerMenu(form::FormModule& m) {
    attachMenuCommands(m, kMenuCommands);
}

}  // namespace merrivan::forms::main_form

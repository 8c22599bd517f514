#pragma once
// A browsing form's menu bar and its menu handler, from one table: each row is one item of one of
// the four popups (File, Edit, Movement, Help), in the order shown, with what choosing it does.
// An item's text is written once, so the bar and the handler can not drift apart.
//
// The items carry their shortcut hint after a tab ("&Report\tF11"); the hint is display text only:
// the keys work through the form's key handler or the runtime's default key handling.
#include <span>

#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/menu.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

enum class MenuHeading { kFile, kEdit, kMovement, kHelp };

enum class MenuAction {
    kPress,        // press `button`
    kSendKey,      // send the plain key to the form, so the runtime's record handling applies
    kSupportInfo,  // open the help file at support information
};

struct MenuCommand {
    MenuHeading heading;
    const char* item;
    MenuAction action;
    const char* button = nullptr;  // kPress
    int virtualKey = 0;            // kSendKey
    int shiftState = 0;
    bool separatorBefore = false;  // a separator line above the item
};

inline constexpr bool kSeparatorBefore = true;

// The items both browsing forms have (the main form and the report browser), each written once; a
// form's table lists the ones it has, in its own order.
namespace menu_items {
inline constexpr MenuCommand kPrint{MenuHeading::kFile, "&Print\tF12", MenuAction::kPress,
                                    "PrintBtn"};
inline constexpr MenuCommand kSearch{MenuHeading::kEdit, "&Search...\tF3", MenuAction::kPress,
                                     "SearchBtn"};
inline constexpr MenuCommand kSearchNext{MenuHeading::kEdit, "Search &Next\tCtrl+G",
                                         MenuAction::kPress, "SrchDotBtn"};
inline constexpr MenuCommand kNextRecord{MenuHeading::kMovement, "&Next Record\tPgDn",
                                         MenuAction::kSendKey, nullptr, form::vk::kNext};
inline constexpr MenuCommand kPreviousRecord{MenuHeading::kMovement, "&Previous Record\tPgUp",
                                             MenuAction::kSendKey, nullptr, form::vk::kPrior};
inline constexpr MenuCommand kNextSet{MenuHeading::kMovement, "Next &Set\tCtrl+PgDn",
                                      MenuAction::kPress, "Plus10Btn"};
inline constexpr MenuCommand kPreviousSet{MenuHeading::kMovement, "Pre&vious Set\tCtrl+PgUp",
                                          MenuAction::kPress, "Minus10Btn"};
inline constexpr MenuCommand kBeginning{MenuHeading::kMovement, "&Beginning\tCtrl+Home",
                                        MenuAction::kSendKey,   nullptr,
                                        form::vk::kHome,        form::shift::kCtrl};
inline constexpr MenuCommand kEnd{MenuHeading::kMovement, "&End\tCtrl+End",
                                  MenuAction::kSendKey,   nullptr,
                                  form::vk::kEnd,         form::shift::kCtrl};
inline constexpr MenuCommand kHelpContents{MenuHeading::kHelp, "&Contents\tF1", MenuAction::kPress,
                                           "btnHelp"};
inline constexpr MenuCommand kSupportInfo{
    MenuHeading::kHelp, "&Support Info", MenuAction::kSupportInfo, nullptr, 0, 0, kSeparatorBefore};
inline constexpr MenuCommand kAbout{
    MenuHeading::kHelp, "&About Merrivan...", MenuAction::kPress, "btnAbout", 0, 0,
    kSeparatorBefore};

// The same item with a separator line above it.
constexpr MenuCommand afterSeparator(MenuCommand command) {
    command.separatorBefore = true;
    return command;
}
}  // namespace menu_items

// Where a form keeps its menu bar: its four popups and the bar made of them (the form's own
// variables, such as P1..P4 and MVMENU).
struct MenuBarParts {
    form::Menu& file;
    form::Menu& edit;
    form::Menu& movement;
    form::Menu& help;
    form::MenuBar& bar;
};

// Empties the popups, fills them from `commands`, makes the bar of them ("&File", "&Edit",
// "&Movement", "&Help") and shows it as the form's menu bar.
void buildAndShowMenuBar(form::Form& form, std::span<const MenuCommand> commands,
                         const MenuBarParts& parts);

// The menu handler: a choice on the form runs the row whose item it is. `commands` must outlive
// the module (a table of static storage).
void attachMenuCommands(form::FormModule& module, std::span<const MenuCommand> commands);

}  // namespace merrivan::forms

/*
 * Turns one table of commands into both a form's menu bar and the handler that answers it.
 * Building sorts each row into its popup in table order. A choice is later matched back to its row
 * by item text and run as a button press, a key or a help page.
 */
#include "merrivan/forms/menu_table.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms {

namespace {

form::Menu& popupOf(const MenuBarParts& parts, MenuHeading heading) {
    switch (heading) {
        case MenuHeading::kFile:
            return parts.file;
        case MenuHeading::kEdit:
            return parts.edit;
        case MenuHeading::kMovement:
            return parts.movement;
        // Help leaves the switch for the final return, so every path yields a popup.
        case MenuHeading::kHelp:
            break;
    }
    return parts.help;
}

void run(form::Form& f, const MenuCommand& c) {
    switch (c.action) {
        case MenuAction::kPress:
            alreadyShown(f.pressButton(c.button));
            break;
        case MenuAction::kSendKey:
            alreadyShown(f.sendKey(0, c.virtualKey, c.shiftState));
            break;
        case MenuAction::kSupportInfo:
            alreadyShown(f.runtime().helpContext("MERRIVAN.HLP", 5));
            break;
    }
}

}  // namespace

void buildAndShowMenuBar(form::Form& form, std::span<const MenuCommand> commands,
                         const MenuBarParts& parts) {
    // Cleared first, so that building again does not double the items.
    parts.file = {};
    parts.edit = {};
    parts.movement = {};
    parts.help = {};
    for (const MenuCommand& c : commands) {
        form::Menu& menu = popupOf(parts, c.heading);
        if (c.separatorBefore)
            menu.addSeparator();
        menu.addItem(c.item);
    }
    parts.bar = {};
    parts.bar.addPopup("&File", parts.file)
        .addPopup("&Edit", parts.edit)
        .addPopup("&Movement", parts.movement)
        .addPopup("&Help", parts.help);
    form.runtime().showMenuBar(parts.bar);
}

void attachMenuCommands(form::FormModule& module, std::span<const MenuCommand> commands) {
    module.onForm(form::EventKind::kMenuAction, [commands](form::Event& e) {
        if (!e.isFormEvent())
            return;
        for (const MenuCommand& c : commands) {
            // The whole text must match, tab and shortcut hint included. The first match ends the
            // search, so a second row with the same text would never run.
            if (e.menuChoice() == c.item) {
                run(e.form(), c);
                return;
            }
        }
    });
}

}  // namespace merrivan::forms

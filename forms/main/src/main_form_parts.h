#pragma once
// The parts of the main form's module, each registering its handlers on the module.

#include "merrivan/form/form.h"
#include "merrivan/form/module.h"

namespace merrivan::forms::main_form {

void registerFormEvents(form::FormModule& m);          // open, arrive, close
void registerRecordCommands(form::FormModule& m);      // the eight record buttons
void registerMenu(form::FormModule& m);                // the menu handler
void registerKeys(form::FormModule& m);                // the key handler
void registerPictureButtons(form::FormModule& m);      // About, Help, Exit
void registerRepeatEmployerWord(form::FormModule& m);  // a new record at a known employer

// Fills the four pop-ups and the menu bar of the form's state, and shows the bar.
void buildAndShowMenu(form::Form& form);

}  // namespace merrivan::forms::main_form

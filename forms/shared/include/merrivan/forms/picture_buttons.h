#pragma once
// The picture-button behaviour every form repeats, in one place, configured by one table.
//
// A picture button is a frameless box (FDL `picturebutton`) holding the pressed face (`btnDown`,
// `btnDn` in the report browser's Return button) under the raised face `btnUp`. Its handlers:
//   open        both faces visible; BTNISDOWN False
//   mouseDown   hide btnUp (the pressed face shows); BTNISDOWN True.
//               Guarded: while the form's MOUSEOK is 0 the press only sets MOUSEOK to 1 and is
//               swallowed (default disabled, face unchanged, BTNISDOWN stays False).
//   mouseUp     show btnUp; press the button only when BTNISDOWN was True and the release is over
//               the button; BTNISDOWN False in every case
//   mouseEnter  if the left button is held and BTNISDOWN is True, hide btnUp again; then the
//               button's status text (on every entry). Guarded entry (the report dialog's Help):
//               while MOUSEOK is 0 the entry only sets MOUSEOK to 1 (no face, no status text).
//   mouseExit   if the left button is held, show btnUp; BTNISDOWN and the status text stay
// The push of the Help buttons ("Loading help system, please wait..." on the status line, then the
// help file at its contents or at a context number) is attachHelpPush; every other push is the
// form module's own pushButton handler.

#include <optional>
#include <span>
#include <string_view>

#include "merrivan/form/module.h"

namespace merrivan::forms {

enum class Guard {
    kNone,
    kPress,  // the first mouse press while MOUSEOK is 0 is swallowed
    kEnter,  // the first pointer entry while MOUSEOK is 0 is swallowed (no status text)
};

struct PictureButton {
    std::string_view module;  // the form module: "SEEKBOX"
    std::string_view button;  // "btnOK"
    Guard guard;
    std::string_view statusText;  // "" = none
    // Help buttons: the push opens help — at the contents (helpContents) or at helpContext.
    bool helpContents = false;
    std::optional<int> helpContext;
};

// The seventeen picture buttons of the application's seven forms.
std::span<const PictureButton> pictureButtons();

// Registers the picture-button handlers of every button of `module` listed in pictureButtons().
void attachPictureButtons(form::FormModule& module);
// Registers the handlers of one button (for forms and tests outside the table).
void attachPictureButton(form::FormModule& module, const PictureButton& button);
// Registers the push of `module`'s Help button (the table's row with a help target), if it has one.
void attachHelpPush(form::FormModule& module);

inline constexpr std::string_view kHelpFile = "merrivan.hlp";
inline constexpr std::string_view kLoadingHelp = "Loading help system, please wait...";

}  // namespace merrivan::forms

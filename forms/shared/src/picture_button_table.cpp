// The table of the application's picture buttons: which form, guard, status text, help push.
#include "merrivan/forms/picture_buttons.h"

namespace merrivan::forms {
namespace {

// Columns follow PictureButton: form, button, guard, status text, contents flag, help context. A
// help target is either true in the flag or a number after it: MVMAIN's btnHelp opens the
// contents, SEEKBOX's opens context 3. Rows with false and nullopt get no push from
// attachHelpPush. Forms are matched by name without regard to case, and a button left out of the
// table gets no handlers from attachPictureButtons.
constexpr PictureButton kButtons[] = {
    // startup form
    {"MERRIVAN", "btnOK", Guard::kNone, "", false, std::nullopt},
    // main form
    {"MVMAIN", "btnAbout", Guard::kNone, "About Merrivan", false, std::nullopt},
    {"MVMAIN", "btnHelp", Guard::kNone, "Load help file", true, std::nullopt},
    {"MVMAIN", "btnExit", Guard::kNone, "Exit Merrivan", false, std::nullopt},
    // report browser
    {"MVREPORT", "btnAbout", Guard::kNone, "About Merrivan", false, std::nullopt},
    {"MVREPORT", "btnHelp", Guard::kNone, "Help", false, 4},
    {"MVREPORT", "btnReturn", Guard::kNone, "Return to Merrivan", false, std::nullopt},
    // report dialog
    {"SUMUPBOX", "btnOK", Guard::kPress, "Accept choices", false, std::nullopt},
    {"SUMUPBOX", "btnCancel", Guard::kPress, "Cancel current action", false, std::nullopt},
    {"SUMUPBOX", "btnHelp", Guard::kEnter, "Load Help system", false, 2},
    // print dialog
    {"PAPERBOX", "btnOK", Guard::kPress, "OK", false, std::nullopt},
    {"PAPERBOX", "btnCancel", Guard::kPress, "Cancel", false, std::nullopt},
    {"PAPERBOX", "btnHelp", Guard::kPress, "Help", false, 1},
    // search dialog
    {"SEEKBOX", "btnOK", Guard::kPress, "Begin Search", false, std::nullopt},
    {"SEEKBOX", "btnCancel", Guard::kPress, "Cancel Search", false, std::nullopt},
    {"SEEKBOX", "btnHelp", Guard::kPress, "Load Help System", false, 3},
    // about box
    {"MVABOUT", "btnOK", Guard::kPress, "Return to Merrivan", false, std::nullopt},
};

}  // namespace

// The span views an array of static storage, so it stays valid for as long as the program runs.
std::span<const PictureButton> pictureButtons() {
    return kButtons;
}

}  // namespace merrivan::forms

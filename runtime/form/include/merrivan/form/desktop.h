#pragma once
// The desktop: the only way runtime/form reaches the screen, and the way input comes back.
//
//   Runtime ──Desktop──▶ screen      windows, menu bar, status line, boxes, help, printing,
//                                    host tool bar, "run the loop until …", change notices
//   screen  ──DesktopInput──▶ Runtime  mouse, keys, menu choices, focus, list choices, closes
//
// Two implementations: the Qt desktop (runtime/desktop) and the scripted desktop for tests
// (runtime/form/scripted). The form model stays the single source of truth: a desktop renders
// what Form and FormObject say and never changes them except through DesktopInput.
//
// Threading and re-entrancy: everything runs on one thread. Desktop calls may come from inside
// a DesktopInput call (a handler shows a box while a click is dispatched); runUntil may be
// called from inside a DesktopInput call (a handler waits for a dialog) and must then run a
// nested loop. Boxes are modal: they return when answered.
//
// Lifetime: a Form stays valid from showForm until closeForm; after closeForm the desktop must
// drop every reference to it and its objects.

#include <functional>
#include <optional>
#include <string>

#include "merrivan/form/menu.h"
#include "merrivan/status.h"

namespace merrivan::form {

class Form;
class FormObject;

// What changed about an object (Desktop::objectChanged).
enum class Change {
    kValue,     // value() (typing, a record move, a handler's setValue, a toggle)
    kVisible,   // isVisible()
    kFocus,     // hasFocus() — sent for the object losing and the one gaining the focus
    kReadOnly,  // isReadOnly()
    kCaret,     // caret() within the focused field
};

enum class Answer { kYes, kNo };

// Mouse state that comes with every mouse input.
struct MouseState {
    bool leftDown = false;  // the left button is held (after the event: false on a left release)
    bool inside = true;     // the pointer is over the object (what mouseUp's isInside reports)
    int shiftState = 0;     // keys.h shift bits held during the event
};

class DesktopInput {
  public:
    virtual ~DesktopInput() = default;

    // Mouse on an object of `form` (the innermost object under the pointer; the runtime binds
    // input on a picture button's faces to the picture button). While a button is held, the
    // desktop reports the pressed object's mouseExit when the pointer leaves it, mouseEnter when
    // it comes back (leftDown true), and mouseUp to the pressed object wherever the release is,
    // with inside telling whether it is over it.
    virtual void mouseDown(Form& form, FormObject& object, const MouseState& state) = 0;
    virtual void mouseUp(Form& form, FormObject& object, const MouseState& state) = 0;
    virtual void mouseEnter(Form& form, FormObject& object, const MouseState& state) = 0;
    virtual void mouseExit(Form& form, FormObject& object, const MouseState& state) = 0;

    // A key pressed in `form`'s window: Windows virtual-key code, shift bits (keys.h), and the
    // text the key types ("" for keys that type nothing; the character for printable keys, after
    // Shift/Caps Lock). keyPhysical runs first; its default action then types the text (keyChar)
    // or does the key's own work (Tab, Enter, Page Down, …).
    virtual void keyPressed(Form& form, int virtualKey, int shiftState,
                            const std::string& text) = 0;

    // A menu choice, by position in the shown MenuBar (popup index, item index within it). It
    // reaches the active form's menuAction with the item's text. Out-of-range positions and
    // separators are ignored.
    virtual void menuChosen(int popupIndex, int itemIndex) = 0;

    // The user asks to put the focus on an object (keyboard focus from the platform). A mouse
    // press on a focusable object does this by itself (mouseDown's default action).
    virtual void focusRequested(Form& form, FormObject& object) = 0;

    // The user picked entry `itemIndex` of a drop-down list field (changeValue runs first).
    virtual void listItemChosen(Form& form, FormObject& object, int itemIndex) = 0;

    // The user moved the text cursor inside the focused field (a click in the edit area).
    virtual void caretMoved(Form& form, FormObject& object, int caret) = 0;
    // The user selected the text from `anchor` to `caret` in the focused field (a double-click's
    // word).
    virtual void textSelected(Form& form, FormObject& object, int anchor, int caret) = 0;

    // The window's own close button: closes the form as Form::close() does (a refused post keeps
    // it open). Ignored while the form waits.
    virtual void closeRequested(Form& form) = 0;
};

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Called once by the Runtime's constructor: where to send input.
    virtual void attach(DesktopInput& input) = 0;

    // --- form windows ---------------------------------------------------------------------------
    // A form has opened: create its window at form.window() (twips; 15 twips = 1 pixel) with its
    // title and objects, and show it (unless form.isHidden()).
    virtual void formOpened(Form& form) = 0;
    // The form's window is hidden / shown again (Form::hide / Form::show), or its title changed.
    virtual void formVisibilityChanged(Form& form) = 0;
    virtual void formTitleChanged(Form& form) = 0;
    // The form waits for another form (false) or takes input again (true). A form that waits
    // takes no input: the desktop disables its window.
    virtual void formInputEnabled(Form& form, bool enabled) = 0;
    // The form is closed: destroy its window and drop every reference to it.
    virtual void formClosed(Form& form) = 0;
    // A property of one object changed: redraw it.
    virtual void objectChanged(Form& form, const FormObject& object, Change what) = 0;

    // --- menu bar and status line
    // ----------------------------------------------------------------- Shows `bar` as the menu
    // bar; nullptr restores the host's own menus.
    virtual void showMenuBar(const MenuBar* bar) = 0;
    // The status line's text ("" clears it).
    virtual void setStatusText(const std::string& text) = 0;

    // --- boxes (modal)
    // -------------------------------------------------------------------------------
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
    virtual void errorBox(const std::string& title, const std::string& text) = 0;
    // Buttons Yes and No.
    virtual Answer questionBox(const std::string& title, const std::string& text) = 0;

    // --- help and printing -----------------------------------------------------------------------
    // Opens the help file (a name in the application directory, any case) at its contents
    // (context nullopt) or at a context number. A missing or malformed file or an unknown context
    // is returned as an error after the desktop has shown it to the user.
    virtual Status showHelp(const std::string& helpFile, std::optional<int> context) = 0;
    // Prints the report module `reportName` ("MVMAIN") with default settings. The desktop tells
    // the user where the report went, or why it failed, and returns the failure.
    virtual Status printReport(const std::string& reportName) = 0;

    // --- long work
    // ------------------------------------------------------------------------------------ Paints
    // the windows now (the status line included), from inside a handler that works for a while
    // without returning to the loop, so that progress shows and the windows do not go blank. Takes
    // no input and runs no handler. The default does nothing.
    virtual void repaintNow() {}

    // --- the host desktop ------------------------------------------------------------------------
    // The host's own tool bar: hidden when the startup and main forms open, shown again when the
    // main form closes.
    virtual void setHostToolBarVisible(bool visible) = 0;

    // --- the loop
    // ----------------------------------------------------------------------------------- Runs the
    // event loop, feeding input through DesktopInput, until done() returns true (checked before
    // waiting for each input). Nested calls run nested loops (a modal wait). Returns true when
    // done() became true, false when the loop could not go on (the scripted desktop ran out of
    // input, or the program is quitting).
    virtual bool runUntil(const std::function<bool()>& done) = 0;
};

}  // namespace merrivan::form

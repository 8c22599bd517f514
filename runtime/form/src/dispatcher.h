#pragma once
// The dispatcher: the one place where events are built, passed through the form-level handlers
// (pre-filter pass) and the target's handlers, and followed by the default action. It is also the
// Runtime's DesktopInput. Default actions that edit a field's text or commit its value are the
// FieldEditor's (field_editor.h); the dispatcher decides when they run.
//
// Invariants:
//   1. A form is kept alive (shared handle) for as long as one of its events is dispatched, and by
//      every operation that still looks at the form after its handlers ran (a handler may close the
//      form, and nobody else may hold it).
//   2. After each handler the dispatcher checks that the form is still open; a form closed by a
//      handler gets no further handlers and no default action.
//   3. Input for a form that waits, or is closed, is dropped before any event is built.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "field_editor.h"
#include "merrivan/form/desktop.h"
#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/menu.h"
#include "merrivan/status.h"

namespace merrivan::form {

class FormHost;

class Dispatcher : public DesktopInput, private FieldEditor::Host {
  public:
    // Input comes from `desktop`, for the runtime's `openForms`; a menu choice is an item of the
    // runtime's `menuBar`; the status line is written through `host`.
    Dispatcher(Desktop& desktop, FormHost& host, const std::vector<FormHandle>& openForms,
               const std::optional<MenuBar>& menuBar)
        : desktop_(desktop), host_(host), forms_(openForms), menuBar_(menuBar), editor_(*this) {}

    // Builds and dispatches one event; `fill` sets its details. Returns the event after its
    // handlers so the caller can look at isDefaultDisabled(). The default action is the caller's.
    Event send(EventKind kind, Form& form, FormObject* target,
               const std::function<void(Event&)>& fill = {});

    // The form whose handler runs now (the innermost), or nullptr outside any handler.
    Form* runningForm() const { return running_.empty() ? nullptr : running_.back(); }
    // The form that takes input: the newest open form that is not waiting; nullptr when none.
    Form* activeForm() const;

    // Operations with their default actions, used by Form and by the input below.
    Status press(Form& form, FormObject& object);
    void key(Form& form, FormObject* target, int virtualKey, int shiftState,
             const std::string& text);
    // Typing, edit keys and the change of value.
    FieldEditor& editor() { return editor_; }
    Status moveFocus(Form& form, FormObject* to);
    void openObjects(Form& form);

    // DesktopInput
    void mouseDown(Form& form, FormObject& object, const MouseState& state) override;
    void mouseUp(Form& form, FormObject& object, const MouseState& state) override;
    void mouseEnter(Form& form, FormObject& object, const MouseState& state) override;
    void mouseExit(Form& form, FormObject& object, const MouseState& state) override;
    void keyPressed(Form& form, int virtualKey, int shiftState, const std::string& text) override;
    void menuChosen(int popupIndex, int itemIndex) override;
    void focusRequested(Form& form, FormObject& object) override;
    void listItemChosen(Form& form, FormObject& object, int itemIndex) override;
    void caretMoved(Form& form, FormObject& object, int caret) override;
    void textSelected(Form& form, FormObject& object, int anchor, int caret) override;
    void closeRequested(Form& form) override;

  private:
    bool takesInput(const Form& form) const;
    void keyDefault(Form& form, int virtualKey, int shiftState, const std::string& text);
    void escape(Form& form);
    void typeCharacter(Form& form, FormObject& object, const std::string& character);
    // FieldEditor::Host
    Event raiseChangeValue(Form& form, FormObject& object, const std::string& oldValue,
                           const std::string& newValue) override;
    void setStatus(std::string text) override;
    void errorBox(const std::string& title, const std::string& text) override;
    void moveInTabOrder(Form& form, bool forward);

    Desktop& desktop_;
    FormHost& host_;
    const std::vector<FormHandle>& forms_;
    const std::optional<MenuBar>& menuBar_;
    FieldEditor editor_;
    std::vector<Form*> running_;
};

}  // namespace merrivan::form

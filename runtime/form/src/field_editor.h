#pragma once
// Field editing: what a key does to the text of the focused field (a typed character, the edit
// keys), a choice from a drop-down list, and the change of value that commits the typing to the
// record or the object. Each judgement of a value is one call into the table layer: while typing,
// refuseTyping (field_typing.h) asks whether the text can still become a value of the field's
// type; when committing, normaliseValue turns the text into the committed value or says why not.
//
// The Dispatcher decides which event's default action this is and calls in; the changeValue event
// goes back out through the Host, so that handlers still run only in the Dispatcher.

#include <string>

#include "merrivan/form/event.h"
#include "merrivan/status.h"

namespace merrivan::form {

class Form;
class FormObject;

class FieldEditor {
  public:
    // What field editing needs from the dispatcher: raising changeValue through the handlers, and
    // the runtime's status line and error box.
    class Host {
      public:
        // Runs changeValue for `object` (old → new value) and returns the event after its handlers.
        virtual Event raiseChangeValue(Form& form, FormObject& object, const std::string& oldValue,
                                       const std::string& newValue) = 0;
        virtual void setStatus(std::string text) = 0;
        virtual void errorBox(const std::string& title, const std::string& text) = 0;

      protected:
        ~Host() = default;
    };

    explicit FieldEditor(Host& host) : host_(host) {}

    // keyChar's default on an editable field (field or list): the character at the caret, in
    // place of the selected text, when the field takes it (status line sentence otherwise).
    void type(Form& form, FormObject& object, const std::string& character);
    // Backspace, Delete (the selected text, or the character before / after the caret), Left,
    // Right, Home, End (with Shift: the selection grows or shrinks) in the focused field.
    void editKey(Form& form, FormObject& object, int virtualKey, int shiftState);
    // Ctrl+A: the whole text selected. A double-click's word: `anchor` to `caret` selected.
    void selectAll(FormObject& object);
    void select(FormObject& object, int anchor, int caret);
    // Ctrl+Z: the field's text as it was before its last change (a run of typing is one change)
    // since the focus came; nothing when there is none.
    void undo(Form& form, FormObject& object);
    // A drop-down list's item `itemIndex` becomes the focused list's value and is committed.
    void chooseItem(Form& form, FormObject& object, int itemIndex);
    // A drop-down list takes no typing: a letter chooses the next item starting with it
    // (wrapping round, letter case ignored); Up and Down choose the item before or after.
    void pickByLetter(Form& form, FormObject& list, const std::string& character);
    void stepItem(Form& form, FormObject& list, int step);
    // The text cursor moved inside the focused field (clamped to the text).
    void moveCaret(FormObject& object, int caret);

    // The change of value: validation (the "Invalid value" box and the error when refused),
    // changeValue, then its default action (unless disabled): the value into the record buffer
    // for a bound object, the committed value of an unbound one.
    Status changeValue(Form& form, FormObject& object, const std::string& newValue);
    // Commits the focused object's typing, if any. Error: box shown.
    Status commitFocused(Form& form);
    // True while the focused object holds typing that differs from its committed value.
    bool hasTyping(const Form& form) const;

  private:
    // The field's text may change now: editable, not read-only, a bound field in edit mode
    // (`report`: the status line says why not).
    bool canChange(Form& form, FormObject& object, bool report);
    // The field's text becomes `next` with the caret at `caret` and nothing selected, when the
    // field takes it; the text before is one undo step (typing joins the run it continues).
    bool replaceText(Form& form, FormObject& object, std::string next, int caret, bool typing);
    // A bound field takes input only in edit mode ("The form is not in edit mode: …" otherwise)
    // and on a record (an empty table gets a new one first).
    bool readyForInput(Form& form, FormObject& object);

    Host& host_;
};

}  // namespace merrivan::form

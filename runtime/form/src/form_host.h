#pragma once
// What an open form needs of the runtime that opened it: the desktop, the status line, its leaving
// the open forms, and the form operations that run through the handlers (an event, a focus move, a
// press, a key, committing the focused field's typing). The Runtime implements it (runtime.cpp)
// and hands it to every form it builds, so that the form code does not include the Runtime; the
// Dispatcher writes the status line through it.

#include <string>

#include "merrivan/form/desktop.h"
#include "merrivan/form/event.h"
#include "merrivan/status.h"

namespace merrivan::form {

class Form;
class FormObject;

class FormHost {
  public:
    virtual Desktop& desktop() const = 0;

    // --- the runtime's own state
    virtual void setStatus(std::string text) = 0;  // "" clears
    // `form` has closed: it leaves the runtime's open forms.
    virtual void formClosed(Form& form) = 0;

    // --- through the handlers (the Dispatcher)
    // The form whose handler runs now (the innermost), or nullptr outside any handler.
    virtual Form* runningForm() const = 0;
    // One event through the handlers; the default action is the caller's.
    virtual Event send(EventKind kind, Form& form, FormObject* target) = 0;
    // The operations with their default actions (Dispatcher).
    virtual Status moveFocus(Form& form, FormObject* to) = 0;
    virtual Status press(Form& form, FormObject& object) = 0;
    virtual void key(Form& form, FormObject* target, int virtualKey, int shiftState,
                     const std::string& text) = 0;
    // Commits the focused field's typing (changeValue); an invalid value: box shown, error back.
    virtual Status commitTyping(Form& form) = 0;

  protected:
    ~FormHost() = default;
};

}  // namespace merrivan::form

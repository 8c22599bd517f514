#pragma once
// Events and what a handler learns from them.
//
// Dispatch (the order every event follows; see docs/architecture/form.md):
//   1. Pre-filter pass: an event bound for an object of the form first reaches the FORM-level
//      handler of its kind, with isPreFilter() true and target() the object.
//   2. The target object's own handler of that kind (isPreFilter() false).
//      An event bound for the form itself (its open, arrive, close, menuAction, a key sent to
//      the form or pressed while no object has the focus) reaches only the form-level handler,
//      with isPreFilter() false.
//   3. The runtime's default action for the event, unless a handler called disableDefault().
// A handler that runs a modal wait (Form::wait) suspends this dispatch until the wait returns.

#include <string>
#include <string_view>

namespace merrivan::form {

class Form;
class FormObject;
class Runtime;

enum class EventKind {
    kOpen,         // the form or an object opens (objects in object order, after the form)
    kArrive,       // the form has opened and become active; an object receives the focus
    kClose,        // the form is about to close
    kKeyPhysical,  // a key is pressed, before it acts
    kKeyChar,      // a character is about to enter the focused field
    kMenuAction,   // a menu item was chosen (bound for the active form)
    kPushButton,   // a button is pressed (by a click, by pressButton, or by a handler)
    kMouseEnter,
    kMouseExit,
    kMouseDown,
    kMouseUp,
    kMouseClick,   // a press and release on the same object, released over it
    kChangeValue,  // a changed value is about to be committed to the object (and its field)
    kRemoveFocus,  // the focus leaves the object
};
inline constexpr int kEventKindCount = 14;

std::string_view eventKindName(EventKind kind);  // "open", "keyPhysical", …

class Event {
  public:
    EventKind kind() const { return kind_; }
    Form& form() const { return *form_; }
    Runtime& runtime() const { return *runtime_; }
    // The object the event is bound for; nullptr when it is bound for the form itself.
    FormObject* target() const { return target_; }

    // True while a form-level handler sees an event bound for one of its objects.
    bool isPreFilter() const { return preFilter_; }
    // True when the event is bound for the form itself (no target object).
    bool isFormEvent() const { return target_ == nullptr; }

    // Stops the runtime's default action for this event (a consumed key, a swallowed press,
    // a suppressed toggle). The remaining handlers still run.
    void disableDefault() { defaultDisabled_ = true; }
    bool isDefaultDisabled() const { return defaultDisabled_; }

    // --- keys (keyPhysical, keyChar) -------------------------------------------------------
    int virtualKey() const { return virtualKey_; }
    std::string keyName() const;  // see keys.h: "VK_RETURN", "G"
    int shiftState() const { return shiftState_; }
    bool isControlKeyDown() const;
    // keyChar: the character about to enter (UTF-8, one character). keyPhysical: the text the key
    // would type, "" for keys that type nothing.
    const std::string& character() const { return character_; }

    // --- mouse (mouseDown, mouseUp, mouseEnter, mouseExit, mouseClick) ----------------------
    bool isLeftDown() const { return leftDown_; }
    // mouseUp: the release happened over the target object.
    bool isInside() const { return inside_; }

    // --- menuAction ---------------------------------------------------------------------------
    // The chosen item's text exactly as it was built ("&Report\tF11").
    const std::string& menuChoice() const { return menuChoice_; }

    // --- changeValue ----------------------------------------------------------------------------
    // The value (display text) the object holds now, and the one about to be committed.
    const std::string& oldValue() const { return oldValue_; }
    const std::string& newValue() const { return newValue_; }

  private:
    friend class FormInternals;  // the runtime's own access (src/form_internals.h)
    Event(EventKind kind, Form& form, Runtime& runtime, FormObject* target)
        : kind_(kind), form_(&form), runtime_(&runtime), target_(target) {}

    EventKind kind_;
    Form* form_;
    Runtime* runtime_;  // the form's
    FormObject* target_;
    bool preFilter_ = false;
    bool defaultDisabled_ = false;
    int virtualKey_ = 0;
    int shiftState_ = 0;
    std::string character_;
    bool leftDown_ = false;
    bool inside_ = false;
    std::string menuChoice_;
    std::string oldValue_;
    std::string newValue_;
};

}  // namespace merrivan::form

/*
 * Gives events their printable names and their contents. An event is built by
 * FormInternals::newEvent() and then filled by the setter that suits its kind; keyName() and
 * isControlKeyDown() answer purely from what those setters stored. The setters neither check their
 * arguments nor look at the event's kind, so pairing the right setter with the right kind is up to
 * the caller.
 */
#include "merrivan/form/event.h"

#include "form_internals.h"
#include "merrivan/form/keys.h"

namespace merrivan::form {

std::string_view eventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::kOpen:
            return "open";
        case EventKind::kArrive:
            return "arrive";
        case EventKind::kClose:
            return "close";
        case EventKind::kKeyPhysical:
            return "keyPhysical";
        case EventKind::kKeyChar:
            return "keyChar";
        case EventKind::kMenuAction:
            return "menuAction";
        case EventKind::kPushButton:
            return "pushButton";
        case EventKind::kMouseEnter:
            return "mouseEnter";
        case EventKind::kMouseExit:
            return "mouseExit";
        case EventKind::kMouseDown:
            return "mouseDown";
        case EventKind::kMouseUp:
            return "mouseUp";
        case EventKind::kMouseClick:
            return "mouseClick";
        case EventKind::kChangeValue:
            return "changeValue";
        case EventKind::kRemoveFocus:
            return "removeFocus";
    }
    // Reached for a value the switch does not list, so the caller still gets a printable name.
    return "?";
}

std::string Event::keyName() const {
    // The form:: prefix is needed: inside this member a plain keyName would find the member
    // itself, not the free function.
    return form::keyName(virtualKey_);
}
bool Event::isControlKeyDown() const {
    return (shiftState_ & shift::kCtrl) != 0;
}

// --- the runtime's own access (form_internals.h) ------------------------------------------------

Event FormInternals::newEvent(EventKind kind, Form& form, Runtime& runtime, FormObject* target) {
    return Event(kind, form, runtime, target);
}
void FormInternals::setPreFilter(Event& event, bool preFilter) {
    event.preFilter_ = preFilter;
}
void FormInternals::setKey(Event& event, int virtualKey, int shiftState, const std::string& text) {
    event.virtualKey_ = virtualKey;
    event.shiftState_ = shiftState;
    event.character_ = text;
}
void FormInternals::setMouse(Event& event, bool leftDown, bool inside, int shiftState) {
    event.leftDown_ = leftDown;
    event.inside_ = inside;
    // The same field that setKey() fills, so isControlKeyDown() also answers for mouse events.
    event.shiftState_ = shiftState;
}
void FormInternals::setMenuChoice(Event& event, const std::string& text) {
    event.menuChoice_ = text;
}
void FormInternals::setValues(Event& event, const std::string& oldValue,
                              const std::string& newValue) {
    event.oldValue_ = oldValue;
    event.newValue_ = newValue;
}

}  // namespace merrivan::form

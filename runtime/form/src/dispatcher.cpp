// Event dispatch and the default actions.
//
// send() is the only place handlers run: pre-filter pass (form-level handlers, for an event bound
// for an object), then the target's own handlers; each step re-checks that the form is still open.
// The public operations below call send() and then run the event's default action unless a
// handler disabled it.

#include "dispatcher.h"

#include "checked_operation.h"
#include "form_host.h"
#include "form_internals.h"
#include "handler_table.h"
#include "merrivan/db/value.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/module.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

// The kinds whose value flips between "True" and "False". press(), typeCharacter() and mouseUp()
// all ask here, so a click, the space bar and a direct press treat the same objects as toggles.
bool isToggle(const FormObject& o) {
    return o.kind() == ObjectKind::kRadio || o.kind() == ObjectKind::kCheckBox;
}

// Input on a picture button's faces is bound for the picture button.
FormObject& mouseTarget(FormObject& object) {
    // The walk starts at the object itself, so a picture button is its own target, and a face
    // nested several levels deep still finds the nearest picture button above it.
    for (FormObject* o = &object; o; o = o->parent())
        if (o->kind() == ObjectKind::kPictureButton)
            return *o;
    return object;
}

// Looks at the first byte only. "A" (0x41) passes; a tab (0x09) and DEL (0x7F) do not, so
// keyDefault() treats them as edit or navigation keys.
bool isPrintable(const std::string& text) {
    if (text.empty())
        return false;
    // Without the cast, a byte of 0x80 or more would be negative where char is signed and would
    // fail the 0x20 test, so an accented letter could not be typed.
    auto c = static_cast<unsigned char>(text[0]);
    return c >= 0x20 && c != 0x7F;
}

// RAII: the form is on the stack of forms whose handlers run.
class Running {
  public:
    // The destructor pops, so the stack stays balanced on each early return of send() and when a
    // handler throws. Nested sends push again, which keeps the innermost form at the back for
    // runningForm().
    Running(std::vector<Form*>& stack, Form& form) : stack_(stack) { stack_.push_back(&form); }
    ~Running() { stack_.pop_back(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    std::vector<Form*>& stack_;
};

}  // namespace

// The order is fixed: build the event, let `fill` set its details, run the form-level handlers,
// then the target's own. Disabling the default does not cut this short: the loops stop only for a
// closed form, so the target's handlers still run after a pre-filter handler disabled the default.
Event Dispatcher::send(EventKind kind, Form& form, FormObject* target,
                       const std::function<void(Event&)>& fill) {
    Event ev = FormInternals::newEvent(kind, form, form.runtime(), target);
    if (fill)
        fill(ev);
    // Declared before `running`, so it is released after the form has left the stack; the stack
    // never holds a form that this dispatch let go.
    FormHandle keep = form.shared_from_this();
    Running running(running_, form);
    if (const FormModule* module = FormInternals::module(form)) {
        const std::vector<Handler>& formLevel = module->formHandlers(kind);
        // With no target the event is meant for the form itself, so the same handlers run with the
        // pre-filter flag off.
        FormInternals::setPreFilter(ev, target != nullptr);
        for (const Handler& h : formLevel) {
            if (!form.isOpen())
                return ev;
            h(ev);
        }
        // The target's handlers get the same event object and must not see it marked as
        // pre-filter.
        FormInternals::setPreFilter(ev, false);
    }
    if (target && form.isOpen()) {
        if (const std::vector<const Handler*>* own =
                FormInternals::handlers(form).find(target, kind)) {
            for (const Handler* h : *own) {
                if (!form.isOpen())
                    return ev;
                (*h)(ev);
            }
        }
    }
    return ev;
}

Form* Dispatcher::activeForm() const {
    // Newest first. When a main form waits for a dialog, the dialog is found; once it closes and
    // the wait ends, the main form is active again.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if ((*it)->isOpen() && !(*it)->isWaiting())
            return it->get();
    return nullptr;
}

bool Dispatcher::takesInput(const Form& form) const {
    return form.isOpen() && !form.isWaiting();
}

void Dispatcher::setStatus(std::string text) {
    host_.setStatus(std::move(text));
}

void Dispatcher::errorBox(const std::string& title, const std::string& text) {
    desktop_.errorBox(title, text);
}

// --- focus and committing -----------------------------------------------------------------------

Event Dispatcher::raiseChangeValue(Form& form, FormObject& object, const std::string& oldValue,
                                   const std::string& newValue) {
    return send(EventKind::kChangeValue, form, &object,
                [&](Event& e) { FormInternals::setValues(e, oldValue, newValue); });
}

// Leaves the old object (commit, RemoveFocus), then enters the new one (Arrive). An error means
// that the commit was refused and the focus did not move. Success does not prove that `to` has the
// focus: a handler may have closed the form or moved the focus itself, so a caller that depends on
// it must look at form.focus() afterwards, as listItemChosen() does. A null `to` just drops the
// focus.
Status Dispatcher::moveFocus(Form& form, FormObject* to) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (to == form.focus())
        return Status::ok();
    if (FormObject* from = form.focus()) {
        // Commits while the old object still has the focus, so refused text stays in front of the
        // user in its own field and no RemoveFocus is sent.
        if (Status s = editor_.commitFocused(form); !s)
            return s;
        send(EventKind::kRemoveFocus, form, from);
        if (!form.isOpen())
            return Status::ok();
        if (form.focus() != from)
            return Status::ok();  // a handler moved the focus itself
        // Cleared before the notice goes out, so a desktop that reads the focus while redrawing
        // the old object no longer finds it there.
        FormInternals::setFocus(form, nullptr);
        FormInternals::notify(*from, Change::kFocus);
    }
    if (!to)
        return Status::ok();
    FormInternals::setFocus(form, to);
    // The whole text selected, the caret at its start: typing replaces it, and a long value shows
    // from its first character.
    FormInternals::caret(*to) = 0;
    FormInternals::anchor(*to) = detail::endCaret(to->value());
    // Undo covers one stay in a field: Ctrl+Z cannot reach back to changes made before the focus
    // last arrived.
    FormInternals::undoSteps(*to).clear();
    FormInternals::typingRun(*to) = false;
    FormInternals::notify(*to, Change::kFocus);
    // Sent last, when focus, selection and undo state are complete, because an Arrive handler may
    // type or move the focus again.
    send(EventKind::kArrive, form, to);
    return Status::ok();
}

// Moves to the next usable object, wrapping at both ends. Of three objects with the focus on index
// 2, forward tries (2+1)%3 = 0 first; from index 0, backward tries (0+3-1)%3 = 2. The last step
// comes back to the start itself, where moveFocus() does nothing. If no object is usable, the
// focus stays.
void Dispatcher::moveInTabOrder(Form& form, bool forward) {
    const std::vector<FormObject*>& order = FormInternals::tabOrder(form);
    if (order.empty())
        return;
    auto usable = [](FormObject* o) { return o->isShown() && !o->isReadOnly(); };
    size_t n = order.size();
    size_t start = n;  // "before the first"
    for (size_t i = 0; i < n; ++i)
        if (order[i] == form.focus())
            start = i;
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        // Nothing in the order has the focus: forward begins at index 0, backward at n-1.
        if (start == n)
            i = forward ? step - 1 : n - step;
        else
            i = forward ? (start + step) % n : (start + n - step) % n;
        if (usable(order[i])) {
            alreadyShown(moveFocus(form, order[i]));
            return;
        }
    }
}

void Dispatcher::openObjects(Form& form) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    for (FormObject* o : form.allObjects()) {
        if (!form.isOpen())
            return;
        send(EventKind::kOpen, form, o);
    }
}

// --- buttons -------------------------------------------------------------------------------------

Status Dispatcher::press(Form& form, FormObject& object) {
    // PushButton goes first, so its handlers still see a toggle's old state and can keep it by
    // disabling the default. For objects that are no toggles, the handlers are all a press does.
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    Event ev = send(EventKind::kPushButton, form, &object);
    if (!form.isOpen() || ev.isDefaultDisabled())
        return Status::ok();
    // The new value is taken from the state after the handlers ran: a box that is on by then gets
    // "False".
    if (isToggle(object))
        return editor_.changeValue(form, object, object.isOn() ? "False" : "True");
    return Status::ok();
}

// --- keys
// ------------------------------------------------------------------------------------------

void Dispatcher::key(Form& form, FormObject* target, int virtualKey, int shiftState,
                     const std::string& text) {
    // `target` only decides whose handlers see the key. The default action reads the form's focus
    // afresh, since a handler may have moved it.
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    Event ev = send(EventKind::kKeyPhysical, form, target,
                    [&](Event& e) { FormInternals::setKey(e, virtualKey, shiftState, text); });
    if (!form.isOpen() || ev.isDefaultDisabled())
        return;
    keyDefault(form, virtualKey, shiftState, text);
}

// Text that can be typed goes to the focused object after a second event, KeyChar; what is left is
// chosen by virtual key. Ctrl and Alt keep a key out of the typing path, which is how Ctrl+A
// reaches its case below even if the key carries text.
void Dispatcher::keyDefault(Form& form, int virtualKey, int shiftState, const std::string& text) {
    const bool ctrl = (shiftState & shift::kCtrl) != 0;
    const bool alt = (shiftState & shift::kAlt) != 0;
    FormObject* focus = form.focus();
    if (isPrintable(text) && !ctrl && !alt) {
        if (!focus)
            return;
        Event ev = send(EventKind::kKeyChar, form, focus,
                        [&](Event& e) { FormInternals::setKey(e, virtualKey, shiftState, text); });
        // If a handler moved the focus, the character is dropped: it was meant for the object that
        // had the focus when the key came.
        if (!form.isOpen() || ev.isDefaultDisabled() || form.focus() != focus)
            return;
        typeCharacter(form, *focus, text);
        return;
    }
    // On a form without a table the record keys do nothing.
    const bool records = form.hasTable();
    switch (virtualKey) {
        case vk::kTab:
            moveInTabOrder(form, (shiftState & shift::kShift) == 0);
            return;
        case vk::kReturn:
            moveInTabOrder(form, true);
            return;
        case vk::kInsert:
            if (records)
                alreadyShown(form.insertRecord());
            return;
        case vk::kNext:
            if (records && !ctrl)
                alreadyShown(form.nextRecord());
            return;
        case vk::kPrior:
            if (records && !ctrl)
                alreadyShown(form.priorRecord());
            return;
        case vk::kHome:
        case vk::kEnd:
            // With Ctrl these move to the first or last record; without it they are edit keys of
            // the focused object.
            if (ctrl) {
                if (records)
                    alreadyShown(virtualKey == vk::kHome ? form.firstRecord() : form.lastRecord());
                return;
            }
            if (focus)
                editor_.editKey(form, *focus, virtualKey, shiftState);
            return;
        case vk::kEscape:
            escape(form);
            return;
        case vk::kBack:
        case vk::kDelete:
        case vk::kLeft:
        case vk::kRight:
            if (focus && !ctrl)
                editor_.editKey(form, *focus, virtualKey, shiftState);
            return;
        case vk::kUp:
        case vk::kDown:  // a drop-down list's item before or after (Alt+Down opens its list)
            if (focus && focus->kind() == ObjectKind::kList && !ctrl && !alt)
                editor_.stepItem(form, *focus, virtualKey == vk::kUp ? -1 : 1);
            return;
        case 'A':  // Ctrl+A: the whole text of the field selected
            if (focus && ctrl && !alt)
                editor_.selectAll(*focus);
            return;
        case 'Z':  // Ctrl+Z: the field's last change undone
            if (focus && ctrl && !alt)
                editor_.undo(form, *focus);
            return;
        default:
            return;
    }
}

// Esc undoes the record's typing and says so, so that the user knows where it went.
void Dispatcher::escape(Form& form) {
    // Both answers are taken before cancelEdits(), which undoes the very state they describe.
    const bool typed = editor_.hasTyping(form);
    const RecordModel& rec = FormInternals::record(form);
    // hasCursor() comes first so that cursor() is asked for only when there is one. A new record
    // that is still blank does not count as changed, so Esc on it alone gives no message.
    const bool changed = rec.hasCursor() && rec.cursor().isLocked() && !rec.isBlankNew();
    alreadyShown(form.cancelEdits());
    if (typed || changed)
        host_.setStatus("Changes to this record undone.");
}

void Dispatcher::typeCharacter(Form& form, FormObject& object, const std::string& character) {
    // The space bar presses a toggle, with the same PushButton event as a click; other characters
    // are dropped, as a toggle has no text to edit.
    if (isToggle(object)) {
        if (character == " ")
            alreadyShown(press(form, object));
        return;
    }
    editor_.type(form, object, character);
}

// --- desktop input
// -----------------------------------------------------------------------------------

void Dispatcher::mouseDown(Form& form, FormObject& object, const MouseState& state) {
    // Declared before `checked`, so it is destroyed after it: the form still exists when the check
    // at the end of the operation runs.
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    FormObject& t = mouseTarget(object);
    // Remembered before the handlers run and whether or not they disable the default; mouseUp()
    // needs it to tell a click from a release that began elsewhere.
    FormInternals::mouseDownOn(form) = &t;
    Event ev = send(EventKind::kMouseDown, form, &t, [&](Event& e) {
        FormInternals::setMouse(e, state.leftDown, true, state.shiftState);
    });
    if (!form.isOpen() || ev.isDefaultDisabled())
        return;
    if (t.isTabStop() && t.isShown() && !t.isReadOnly())
        alreadyShown(moveFocus(form, &t));
}

void Dispatcher::mouseUp(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    FormObject& t = mouseTarget(object);
    // Compares targets, not the objects hit: pressing one face of a picture button and releasing
    // over another is still a click on that button.
    bool pressedHere = FormInternals::mouseDownOn(form) == &t;
    // Cleared before any handler runs, so one press yields at most one click.
    FormInternals::mouseDownOn(form) = nullptr;
    Event ev = send(EventKind::kMouseUp, form, &t, [&](Event& e) {
        FormInternals::setMouse(e, state.leftDown, state.inside, state.shiftState);
    });
    // A click needs the press and the release on the same target, with the mouse inside. Disabling
    // the default of MouseUp suppresses MouseClick, and with it the press.
    if (!form.isOpen() || ev.isDefaultDisabled() || !pressedHere || !state.inside)
        return;
    Event click = send(EventKind::kMouseClick, form, &t, [&](Event& e) {
        FormInternals::setMouse(e, state.leftDown, true, state.shiftState);
    });
    if (!form.isOpen() || click.isDefaultDisabled())
        return;
    // A full click on a check box therefore sends MouseUp, MouseClick and PushButton, and then
    // changes the value; each can stop what follows. A picture button gets MouseClick but no press
    // from here.
    if (t.kind() == ObjectKind::kButton || isToggle(t))
        alreadyShown(press(form, t));
}

void Dispatcher::mouseEnter(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    send(EventKind::kMouseEnter, form, &mouseTarget(object),
         [&](Event& e) { FormInternals::setMouse(e, state.leftDown, true, state.shiftState); });
}

void Dispatcher::mouseExit(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    // Enter and exit have no default action, so the returned event is not looked at. The inside
    // flag is fixed by the kind of event, not taken from `state`.
    send(EventKind::kMouseExit, form, &mouseTarget(object),
         [&](Event& e) { FormInternals::setMouse(e, state.leftDown, false, state.shiftState); });
}

void Dispatcher::keyPressed(Form& form, int virtualKey, int shiftState, const std::string& text) {
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    // With no object focused the target is null and the key goes to the form's own handlers.
    key(form, form.focus(), virtualKey, shiftState, text);
}

void Dispatcher::menuChosen(int popupIndex, int itemIndex) {
    const MenuBar* bar = menuBar_ ? &*menuBar_ : nullptr;
    Form* form = activeForm();
    // The indexes come from the desktop and are checked against the bar as it is now; a choice
    // that does not fit is dropped silently.
    if (!bar || !form || popupIndex < 0 || itemIndex < 0)
        return;
    if (static_cast<size_t>(popupIndex) >= bar->popups().size())
        return;
    const Menu& menu = bar->popups()[static_cast<size_t>(popupIndex)].menu;
    if (static_cast<size_t>(itemIndex) >= menu.items().size())
        return;
    const MenuItem& item = menu.items()[static_cast<size_t>(itemIndex)];
    if (item.separator)
        return;
    // A copy, so the text lasts for the whole dispatch even if a handler replaces the menu bar.
    std::string text = item.text;
    CheckedOperation checked(*form);
    // No target: only form-level handlers receive a menu choice, with the pre-filter flag off.
    send(EventKind::kMenuAction, *form, nullptr,
         [&](Event& e) { FormInternals::setMenuChoice(e, text); });
}

void Dispatcher::focusRequested(Form& form, FormObject& object) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    if (object.isTabStop() && object.isShown() && !object.isReadOnly())
        alreadyShown(moveFocus(form, &object));
}

void Dispatcher::listItemChosen(Form& form, FormObject& object, int itemIndex) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form) || object.kind() != ObjectKind::kList || object.isReadOnly())
        return;
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= object.items().size())
        return;
    CheckedOperation checked(form);
    // The list takes the focus before its value changes, so the typing in the field being left is
    // committed first; if that is refused, the choice is dropped.
    if (form.focus() != &object) {
        if (Status s = moveFocus(form, &object); !s)
            return alreadyShown(s);  // the field left refused its typing: its box is up
        if (form.focus() != &object)
            return;  // a handler moved the focus elsewhere
    }
    editor_.chooseItem(form, object, itemIndex);
}

void Dispatcher::caretMoved(Form& form, FormObject& object, int caret) {
    // A caret position for an object that has since lost the focus is ignored.
    if (!takesInput(form) || form.focus() != &object)
        return;
    CheckedOperation checked(form);
    editor_.moveCaret(object, caret);
}

void Dispatcher::textSelected(Form& form, FormObject& object, int anchor, int caret) {
    if (!takesInput(form) || form.focus() != &object)
        return;
    CheckedOperation checked(form);
    editor_.select(object, anchor, caret);
}

void Dispatcher::closeRequested(Form& form) {
    if (!takesInput(form))
        return;
    CheckedOperation checked(form);
    // Goes through the same close() as a close from code, so a close that is refused leaves the
    // form open.
    alreadyShown(form.close());
}

}  // namespace merrivan::form

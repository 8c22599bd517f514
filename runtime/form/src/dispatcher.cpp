// Event dispatch and the default actions.
//
// send() is the only place handlers run: pre-filter pass (form-level handlers, for an event bound
// for an object), then the target's own handlers; each step re-checks that the form is still open.
// The public operations below call send() and then run the event's default action unless a
// handler disabled it.

#include "dispatcher.h"

#include "field_typing.h"
#include "handler_table.h"
#include "merrivan/db/value.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

bool isEditable(const FormObject& o) { return o.kind() == ObjectKind::kField || o.kind() == ObjectKind::kList; }
bool isToggle(const FormObject& o) { return o.kind() == ObjectKind::kRadio || o.kind() == ObjectKind::kCheckBox; }

// Input on a picture button's faces is bound for the picture button.
FormObject& mouseTarget(FormObject& object) {
    for (FormObject* o = &object; o; o = o->parent())
        if (o->kind() == ObjectKind::kPictureButton) return *o;
    return object;
}

bool isPrintable(const std::string& text) {
    if (text.empty()) return false;
    auto c = static_cast<unsigned char>(text[0]);
    return c >= 0x20 && c != 0x7F;
}

// RAII: the form is on the stack of forms whose handlers run.
class Running {
public:
    Running(std::vector<Form*>& stack, Form& form) : stack_(stack) { stack_.push_back(&form); }
    ~Running() { stack_.pop_back(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::vector<Form*>& stack_;
};

}  // namespace

Event Dispatcher::send(EventKind kind, Form& form, FormObject* target, const std::function<void(Event&)>& fill) {
    Event ev(kind, form, target);
    if (fill) fill(ev);
    FormHandle keep = form.shared_from_this();
    Running running(running_, form);
    if (form.module_) {
        const std::vector<Handler>& formLevel = form.module_->formHandlers(kind);
        ev.preFilter_ = target != nullptr;
        for (const Handler& h : formLevel) {
            if (!form.isOpen()) return ev;
            h(ev);
        }
        ev.preFilter_ = false;
    }
    if (target && form.isOpen()) {
        if (const std::vector<const Handler*>* own = form.handlers_->find(target, kind)) {
            for (const Handler* h : *own) {
                if (!form.isOpen()) return ev;
                (*h)(ev);
            }
        }
    }
    return ev;
}

bool Dispatcher::takesInput(const Form& form) const { return form.isOpen() && !form.isWaiting(); }

// --- focus and committing -----------------------------------------------------------------------

Status Dispatcher::changeValue(Form& form, FormObject& object, const std::string& newValue) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    RecordModel& rec = *form.record_;
    const db::FieldType* type = rec.fieldType(object);
    auto normal = normaliseValue(object, type, newValue);
    if (!normal) {
        runtime_.errorBox("Invalid value", normal.status().message());
        return normal.status();
    }
    std::string old = object.binding() == Binding::kTableField ? rec.bufferText(object) : object.committed_;
    if (normal.value() == old) {
        object.editing_ = false;
        if (object.value_ != old) {
            object.value_ = old;
            form.notify(object, Change::kValue);
        }
        return Status::ok();
    }
    object.committing_ = true;
    Event ev = send(EventKind::kChangeValue, form, &object, [&](Event& e) {
        e.oldValue_ = old;
        e.newValue_ = normal.value();
    });
    object.committing_ = false;
    if (!form.isOpen()) return Status::ok();
    object.editing_ = false;
    if (ev.isDefaultDisabled()) {
        // The change is refused: the field shows its committed value again.
        rec.refresh();
        if (object.binding() == Binding::kNone && object.value_ != object.committed_) {
            object.value_ = object.committed_;
            form.notify(object, Change::kValue);
        }
        return Status::ok();
    }
    if (object.binding() == Binding::kTableField) {
        db::Cursor& c = rec.cursor();
        Status s = c.isEditing() ? Status::ok() : c.edit();
        if (s) s = c.setText(object.fieldName(), normal.value());
        if (!s) {
            object.editing_ = true;  // keep what was typed
            object.value_ = newValue;
            runtime_.errorBox("Invalid value", s.message());
            return s;
        }
        rec.refresh();
    } else {
        object.committed_ = normal.value();
        if (object.value_ != object.committed_) {
            object.value_ = object.committed_;
            form.notify(object, Change::kValue);
        }
    }
    return Status::ok();
}

Status Dispatcher::commitFocused(Form& form) {
    FormObject* f = form.focus_;
    if (!f || !f->editing_ || f->committing_) return Status::ok();
    return changeValue(form, *f, f->value_);
}

Status Dispatcher::moveFocus(Form& form, FormObject* to) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (to == form.focus_) return Status::ok();
    if (FormObject* from = form.focus_) {
        if (Status s = commitFocused(form); !s) return s;
        send(EventKind::kRemoveFocus, form, from);
        if (!form.isOpen()) return Status::ok();
        if (form.focus_ != from) return Status::ok();  // a handler moved the focus itself
        form.focus_ = nullptr;
        form.notify(*from, Change::kFocus);
    }
    if (!to) return Status::ok();
    form.focus_ = to;
    to->caret_ = detail::endCaret(to->value_);
    form.notify(*to, Change::kFocus);
    send(EventKind::kArrive, form, to);
    return Status::ok();
}

void Dispatcher::moveInTabOrder(Form& form, bool forward) {
    const std::vector<FormObject*>& order = form.tabOrder_;
    if (order.empty()) return;
    auto usable = [](FormObject* o) { return o->isShown() && !o->isReadOnly(); };
    size_t n = order.size();
    size_t start = n;  // "before the first"
    for (size_t i = 0; i < n; ++i)
        if (order[i] == form.focus_) start = i;
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        if (start == n) i = forward ? step - 1 : n - step;
        else i = forward ? (start + step) % n : (start + n - step) % n;
        if (usable(order[i])) {
            alreadyShown(moveFocus(form, order[i]));
            return;
        }
    }
}

void Dispatcher::openObjects(Form& form) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    for (FormObject* o : form.allObjects()) {
        if (!form.isOpen()) return;
        send(EventKind::kOpen, form, o);
    }
}

// --- buttons -------------------------------------------------------------------------------------

Status Dispatcher::press(Form& form, FormObject& object) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    Event ev = send(EventKind::kPushButton, form, &object);
    if (!form.isOpen() || ev.isDefaultDisabled()) return Status::ok();
    if (isToggle(object)) return changeValue(form, object, object.isOn() ? "False" : "True");
    return Status::ok();
}

// --- keys ------------------------------------------------------------------------------------------

void Dispatcher::key(Form& form, FormObject* target, int virtualKey, int shiftState, const std::string& text) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    Event ev = send(EventKind::kKeyPhysical, form, target, [&](Event& e) {
        e.virtualKey_ = virtualKey;
        e.shiftState_ = shiftState;
        e.character_ = text;
    });
    if (!form.isOpen() || ev.isDefaultDisabled()) return;
    keyDefault(form, virtualKey, shiftState, text);
}

void Dispatcher::keyDefault(Form& form, int virtualKey, int shiftState, const std::string& text) {
    const bool ctrl = (shiftState & shift::kCtrl) != 0;
    const bool alt = (shiftState & shift::kAlt) != 0;
    FormObject* focus = form.focus_;
    if (isPrintable(text) && !ctrl && !alt) {
        if (!focus) return;
        Event ev = send(EventKind::kKeyChar, form, focus, [&](Event& e) {
            e.virtualKey_ = virtualKey;
            e.shiftState_ = shiftState;
            e.character_ = text;
        });
        if (!form.isOpen() || ev.isDefaultDisabled() || form.focus_ != focus) return;
        typeCharacter(form, *focus, text);
        return;
    }
    const bool records = form.hasTable();
    switch (virtualKey) {
        case vk::kTab: moveInTabOrder(form, (shiftState & shift::kShift) == 0); return;
        case vk::kReturn: moveInTabOrder(form, true); return;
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
            if (ctrl) {
                if (records)
                    alreadyShown(virtualKey == vk::kHome ? form.firstRecord() : form.lastRecord());
                return;
            }
            if (focus) editKey(form, *focus, virtualKey);
            return;
        case vk::kEscape: escape(form); return;
        case vk::kBack:
        case vk::kDelete:
        case vk::kLeft:
        case vk::kRight:
            if (focus && !ctrl) editKey(form, *focus, virtualKey);
            return;
        default: return;
    }
}

// Esc undoes the record's typing and says so, so that the user knows where it went.
void Dispatcher::escape(Form& form) {
    const FormObject* focus = form.focus_;
    const bool typed = focus && focus->editing_ &&
                       focus->value_ != (focus->binding() == Binding::kTableField ? form.record_->bufferText(*focus)
                                                                                  : focus->committed_);
    const bool changed = form.record_->isOpen() && form.record_->cursor().isLocked() && !form.record_->isBlankNew();
    alreadyShown(form.cancelEdits());
    if (typed || changed) runtime_.setStatus("Changes to this record undone.");
}

void Dispatcher::typeCharacter(Form& form, FormObject& object, const std::string& character) {
    if (isToggle(object)) {
        if (character == " ")
            alreadyShown(press(form, object));
        return;
    }
    if (!isEditable(object) || object.isReadOnly()) return;
    RecordModel& rec = *form.record_;
    if (object.binding() == Binding::kTableField) {
        if (!rec.isOpen() || !rec.cursor().isEditing()) {
            runtime_.setStatus("The form is not in edit mode: " + displayName(object) + " cannot be changed.");
            return;
        }
        if (rec.cursor().isEmpty() && !rec.ensureRecord()) return;
    }
    std::string next = object.value_;
    size_t at = byteOffset(next, static_cast<size_t>(object.caret_));
    next.insert(at, character);
    if (auto why = refuseTyping(object, rec.fieldType(object), next)) {
        runtime_.setStatus(*why);
        return;
    }
    object.value_ = std::move(next);
    object.editing_ = true;
    object.caret_ += 1;
    form.notify(object, Change::kValue);
    form.notify(object, Change::kCaret);
}

void Dispatcher::editKey(Form& form, FormObject& object, int virtualKey) {
    if (!isEditable(object)) return;
    int length = detail::endCaret(object.value_);
    int caret = std::min(object.caret_, length);
    bool canEdit = !object.isReadOnly() &&
                   (object.binding() != Binding::kTableField ||
                    (form.record_->isOpen() && form.record_->cursor().isEditing() && !form.record_->cursor().isEmpty()));
    auto erase = [&](int at) {
        size_t b = byteOffset(object.value_, static_cast<size_t>(at));
        size_t e = byteOffset(object.value_, static_cast<size_t>(at + 1));
        std::string next = object.value_.substr(0, b) + object.value_.substr(e);
        if (auto why = refuseTyping(object, form.record_->fieldType(object), next)) {
            runtime_.setStatus(*why);
            return false;
        }
        object.value_ = std::move(next);
        object.editing_ = true;
        form.notify(object, Change::kValue);
        return true;
    };
    switch (virtualKey) {
        case vk::kBack:
            if (canEdit && caret > 0 && erase(caret - 1)) --caret;
            break;
        case vk::kDelete:
            if (canEdit && caret < length) erase(caret);
            break;
        case vk::kLeft: caret = std::max(0, caret - 1); break;
        case vk::kRight: caret = std::min(length, caret + 1); break;
        case vk::kHome: caret = 0; break;
        case vk::kEnd: caret = length; break;
        default: return;
    }
    if (caret != object.caret_) {
        object.caret_ = caret;
        form.notify(object, Change::kCaret);
    }
}

// --- desktop input -----------------------------------------------------------------------------------

void Dispatcher::mouseDown(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form)) return;
    FormObject& t = mouseTarget(object);
    form.mouseDownOn_ = &t;
    Event ev = send(EventKind::kMouseDown, form, &t, [&](Event& e) {
        e.leftDown_ = state.leftDown;
        e.inside_ = true;
        e.shiftState_ = state.shiftState;
    });
    if (!form.isOpen() || ev.isDefaultDisabled()) return;
    if (t.isTabStop() && t.isShown() && !t.isReadOnly())
        alreadyShown(moveFocus(form, &t));
}

void Dispatcher::mouseUp(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form)) return;
    FormObject& t = mouseTarget(object);
    bool pressedHere = form.mouseDownOn_ == &t;
    form.mouseDownOn_ = nullptr;
    Event ev = send(EventKind::kMouseUp, form, &t, [&](Event& e) {
        e.leftDown_ = state.leftDown;
        e.inside_ = state.inside;
        e.shiftState_ = state.shiftState;
    });
    if (!form.isOpen() || ev.isDefaultDisabled() || !pressedHere || !state.inside) return;
    Event click = send(EventKind::kMouseClick, form, &t, [&](Event& e) {
        e.leftDown_ = state.leftDown;
        e.inside_ = true;
        e.shiftState_ = state.shiftState;
    });
    if (!form.isOpen() || click.isDefaultDisabled()) return;
    if (t.kind() == ObjectKind::kButton || isToggle(t))
        alreadyShown(press(form, t));
}

void Dispatcher::mouseEnter(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form)) return;
    send(EventKind::kMouseEnter, form, &mouseTarget(object), [&](Event& e) {
        e.leftDown_ = state.leftDown;
        e.inside_ = true;
        e.shiftState_ = state.shiftState;
    });
}

void Dispatcher::mouseExit(Form& form, FormObject& object, const MouseState& state) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form)) return;
    send(EventKind::kMouseExit, form, &mouseTarget(object), [&](Event& e) {
        e.leftDown_ = state.leftDown;
        e.inside_ = false;
        e.shiftState_ = state.shiftState;
    });
}

void Dispatcher::keyPressed(Form& form, int virtualKey, int shiftState, const std::string& text) {
    if (!takesInput(form)) return;
    key(form, form.focus_, virtualKey, shiftState, text);
}

void Dispatcher::menuChosen(int popupIndex, int itemIndex) {
    const MenuBar* bar = runtime_.menuBar();
    Form* form = runtime_.activeForm();
    if (!bar || !form || popupIndex < 0 || itemIndex < 0) return;
    if (static_cast<size_t>(popupIndex) >= bar->popups().size()) return;
    const Menu& menu = bar->popups()[static_cast<size_t>(popupIndex)].menu;
    if (static_cast<size_t>(itemIndex) >= menu.items().size()) return;
    const MenuItem& item = menu.items()[static_cast<size_t>(itemIndex)];
    if (item.separator) return;
    std::string text = item.text;
    send(EventKind::kMenuAction, *form, nullptr, [&](Event& e) { e.menuChoice_ = text; });
}

void Dispatcher::focusRequested(Form& form, FormObject& object) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form)) return;
    if (object.isTabStop() && object.isShown() && !object.isReadOnly())
        alreadyShown(moveFocus(form, &object));
}

void Dispatcher::listItemChosen(Form& form, FormObject& object, int itemIndex) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    if (!takesInput(form) || object.kind() != ObjectKind::kList || object.isReadOnly()) return;
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= object.items().size()) return;
    if (form.focus_ != &object)
        if (!moveFocus(form, &object) || form.focus_ != &object) return;
    if (object.binding() == Binding::kTableField) {
        if (!form.record_->isOpen() || !form.record_->cursor().isEditing()) {
            runtime_.setStatus("The form is not in edit mode: " + displayName(object) + " cannot be changed.");
            return;
        }
        if (!form.record_->ensureRecord()) return;
    }
    object.value_ = object.items()[static_cast<size_t>(itemIndex)];
    object.editing_ = true;
    object.caret_ = detail::endCaret(object.value_);
    form.notify(object, Change::kValue);
    alreadyShown(commitFocused(form));
}

void Dispatcher::caretMoved(Form& form, FormObject& object, int caret) {
    if (!takesInput(form) || form.focus_ != &object) return;
    int length = detail::endCaret(object.value_);
    object.caret_ = std::clamp(caret, 0, length);
    form.notify(object, Change::kCaret);
}

void Dispatcher::closeRequested(Form& form) {
    if (!takesInput(form)) return;
    alreadyShown(form.close());
}

}  // namespace merrivan::form

/*
 * Applies keystrokes, deletions, list picks and caret moves to an object's shown text, and later
 * turns that text into a committed value. Typing and erasing build a candidate string, have it
 * judged whole, then store it and set the object's editing flag. commitFocused acts only when that
 * flag is set, handing the shown text to changeValue, which normalises it, raises the event and
 * writes the record buffer or the object's committed text. Shown and committed text may therefore
 * differ until a commit settles them. That state lives in the form's objects, reached through
 * FormInternals; the editor holds just its host reference.
 */
#include "field_editor.h"

#include <algorithm>

#include "field_typing.h"
#include "form_internals.h"
#include "merrivan/form/form.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/object.h"
#include "record_model.h"
#include "text_util.h"

namespace merrivan::form {
namespace {

bool isEditable(const FormObject& o) {
    return o.kind() == ObjectKind::kField || o.kind() == ObjectKind::kList;
}

}  // namespace

bool FieldEditor::readyForInput(Form& form, FormObject& object) {
    if (object.binding() != Binding::kTableField)
        return true;
    RecordModel& rec = FormInternals::record(form);
    // Edit mode is tested before ensureRecord, so a form that is only being viewed never gains a
    // record here.
    if (!rec.isOpen() || !rec.cursor().isEditing()) {
        host_.setStatus("The form is not in edit mode: " + displayName(object) +
                        " cannot be changed.");
        return false;
    }
    return rec.ensureRecord().isOk();
}

void FieldEditor::type(Form& form, FormObject& object, const std::string& character) {
    if (!isEditable(object) || object.isReadOnly())
        return;
    RecordModel& rec = FormInternals::record(form);
    if (object.binding() == Binding::kTableField) {
        if (!rec.isOpen() || !rec.cursor().isEditing()) {
            host_.setStatus("The form is not in edit mode: " + displayName(object) +
                            " cannot be changed.");
            return;
        }
        if (rec.cursor().isEmpty() && !rec.ensureRecord())
            return;
    }
    std::string next = object.value();
    // The caret counts characters but insert needs a byte position, so the two must not be mixed
    // once the text holds multi-byte characters.
    size_t at = byteOffset(next, static_cast<size_t>(object.caret()));
    next.insert(at, character);
    // The whole resulting text is judged, not the new character alone: "5" typed at caret 1 of
    // "12" is tested as "152". A refusal leaves value, caret and editing flag untouched.
    if (auto why = refuseTyping(object, rec.fieldType(object), next)) {
        host_.setStatus(*why);
        return;
    }
    FormInternals::value(object) = std::move(next);
    FormInternals::editing(object) = true;
    FormInternals::caret(object) += 1;
    FormInternals::notify(object, Change::kValue);
    FormInternals::notify(object, Change::kCaret);
}

void FieldEditor::editKey(Form& form, FormObject& object, int virtualKey) {
    if (!isEditable(object))
        return;
    int length = detail::endCaret(object.value());
    // The stored caret may lie beyond the current text, so work starts from a clamped copy,
    // written back at the end if it differs.
    int caret = std::min(object.caret(), length);
    RecordModel& rec = FormInternals::record(form);
    // Gates only the two erasing keys; caret movement still works in a read-only field or outside
    // edit mode. Unlike typing, erasing on an empty table does not create a record.
    bool canEdit = !object.isReadOnly() &&
                   (object.binding() != Binding::kTableField ||
                    (rec.isOpen() && rec.cursor().isEditing() && !rec.cursor().isEmpty()));
    auto erase = [&](int at) {
        size_t b = byteOffset(object.value(), static_cast<size_t>(at));
        size_t e = byteOffset(object.value(), static_cast<size_t>(at + 1));
        std::string next = object.value().substr(0, b) + object.value().substr(e);
        // Removing a character can also be refused: in an unbound long integer holding
        // -2147483648, deleting the minus sign would leave 2147483648, which is out of range.
        if (auto why = refuseTyping(object, rec.fieldType(object), next)) {
            host_.setStatus(*why);
            return false;
        }
        FormInternals::value(object) = std::move(next);
        FormInternals::editing(object) = true;
        FormInternals::notify(object, Change::kValue);
        return true;
    };
    switch (virtualKey) {
        case vk::kBack:
            // Backspace in "abc" at caret 2 erases index 1 and moves the caret to 1; if the erase
            // is refused the caret stays. Delete never moves it.
            if (canEdit && caret > 0 && erase(caret - 1))
                --caret;
            break;
        case vk::kDelete:
            if (canEdit && caret < length)
                erase(caret);
            break;
        case vk::kLeft:
            caret = std::max(0, caret - 1);
            break;
        case vk::kRight:
            caret = std::min(length, caret + 1);
            break;
        case vk::kHome:
            caret = 0;
            break;
        case vk::kEnd:
            caret = length;
            break;
        default:
            return;
    }
    if (caret != object.caret()) {
        FormInternals::caret(object) = caret;
        FormInternals::notify(object, Change::kCaret);
    }
}

void FieldEditor::chooseItem(Form& form, FormObject& object, int itemIndex) {
    if (!readyForInput(form, object))
        return;
    // The caller must pass an index within items(); a negative one would wrap to a huge size_t.
    FormInternals::value(object) = object.items()[static_cast<size_t>(itemIndex)];
    // Without this flag commitFocused would return at once. It commits form.focus(), so `object`
    // has to be the focused one.
    FormInternals::editing(object) = true;
    FormInternals::caret(object) = detail::endCaret(object.value());
    FormInternals::notify(object, Change::kValue);
    alreadyShown(commitFocused(form));
}

void FieldEditor::moveCaret(FormObject& object, int caret) {
    int length = detail::endCaret(object.value());
    FormInternals::caret(object) = std::clamp(caret, 0, length);
    FormInternals::notify(object, Change::kCaret);
}

bool FieldEditor::hasTyping(const Form& form) const {
    FormObject* focus = form.focus();
    // The flag alone is not enough: typing "3" after "12" and erasing it again leaves editing set,
    // yet nothing differs.
    return focus && FormInternals::editing(*focus) &&
           focus->value() != (focus->binding() == Binding::kTableField
                                  ? FormInternals::record(form).bufferText(*focus)
                                  : FormInternals::committed(*focus));
}

Status FieldEditor::changeValue(Form& form, FormObject& object, const std::string& newValue) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    RecordModel& rec = FormInternals::record(form);
    const db::FieldType* type = rec.fieldType(object);
    auto normal = normaliseValue(object, type, newValue);
    // A rejected value leaves the typed text and the editing flag as they were, so the user can
    // correct it.
    if (!normal) {
        host_.errorBox("Invalid value", normal.status().message());
        return normal.status();
    }
    std::string old = object.binding() == Binding::kTableField ? rec.bufferText(object)
                                                               : FormInternals::committed(object);
    // Compares normalised text, so "007" in an unbound long integer whose committed value is "7"
    // raises no event; the display just returns to "7".
    if (normal.value().text == old) {
        FormInternals::editing(object) = false;
        if (object.value() != old) {
            FormInternals::value(object) = old;
            FormInternals::notify(object, Change::kValue);
        }
        return Status::ok();
    }
    // While handlers run, this flag makes commitFocused a no-op for the object, so a commit
    // triggered from inside the event does not raise it again.
    FormInternals::committing(object) = true;
    Event ev = host_.raiseChangeValue(form, object, old, normal.value().text);
    FormInternals::committing(object) = false;
    if (!form.isOpen())
        return Status::ok();
    FormInternals::editing(object) = false;
    // A refusal by a handler still returns ok, so callers cannot read ok as proof that the new
    // value was stored.
    if (ev.isDefaultDisabled()) {
        // The change is refused: the field shows its committed value again.
        rec.refresh();
        if (object.binding() == Binding::kNone &&
            object.value() != FormInternals::committed(object)) {
            FormInternals::value(object) = FormInternals::committed(object);
            FormInternals::notify(object, Change::kValue);
        }
        return Status::ok();
    }
    if (object.binding() == Binding::kTableField) {
        db::Cursor& c = rec.cursor();
        // A direct call can arrive outside edit mode, so the cursor is put into it here. The
        // record receives the typed `stored` value, not the display text.
        Status s = c.isEditing() ? Status::ok() : c.edit();
        if (s)
            s = c.setValue(object.fieldName(), normal.value().stored);
        if (!s) {
            FormInternals::editing(object) = true;  // keep what was typed
            FormInternals::value(object) = newValue;
            host_.errorBox("Invalid value", s.message());
            return s;
        }
        rec.refresh();
    } else {
        FormInternals::committed(object) = normal.value().text;
        if (object.value() != FormInternals::committed(object)) {
            FormInternals::value(object) = FormInternals::committed(object);
            FormInternals::notify(object, Change::kValue);
        }
    }
    return Status::ok();
}

Status FieldEditor::commitFocused(Form& form) {
    FormObject* f = form.focus();
    if (!f || !FormInternals::editing(*f) || FormInternals::committing(*f))
        return Status::ok();
    return changeValue(form, *f, f->value());
}

}  // namespace merrivan::form

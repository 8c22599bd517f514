#include "field_editor.h"

#include <algorithm>

#include "field_typing.h"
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
    RecordModel& rec = *form.record_;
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
    RecordModel& rec = *form.record_;
    if (object.binding() == Binding::kTableField) {
        if (!rec.isOpen() || !rec.cursor().isEditing()) {
            host_.setStatus("The form is not in edit mode: " + displayName(object) +
                            " cannot be changed.");
            return;
        }
        if (rec.cursor().isEmpty() && !rec.ensureRecord())
            return;
    }
    std::string next = object.value_;
    size_t at = byteOffset(next, static_cast<size_t>(object.caret_));
    next.insert(at, character);
    if (auto why = refuseTyping(object, rec.fieldType(object), next)) {
        host_.setStatus(*why);
        return;
    }
    object.value_ = std::move(next);
    object.editing_ = true;
    object.caret_ += 1;
    form.notify(object, Change::kValue);
    form.notify(object, Change::kCaret);
}

void FieldEditor::editKey(Form& form, FormObject& object, int virtualKey) {
    if (!isEditable(object))
        return;
    int length = detail::endCaret(object.value_);
    int caret = std::min(object.caret_, length);
    bool canEdit =
        !object.isReadOnly() && (object.binding() != Binding::kTableField ||
                                 (form.record_->isOpen() && form.record_->cursor().isEditing() &&
                                  !form.record_->cursor().isEmpty()));
    auto erase = [&](int at) {
        size_t b = byteOffset(object.value_, static_cast<size_t>(at));
        size_t e = byteOffset(object.value_, static_cast<size_t>(at + 1));
        std::string next = object.value_.substr(0, b) + object.value_.substr(e);
        if (auto why = refuseTyping(object, form.record_->fieldType(object), next)) {
            host_.setStatus(*why);
            return false;
        }
        object.value_ = std::move(next);
        object.editing_ = true;
        form.notify(object, Change::kValue);
        return true;
    };
    switch (virtualKey) {
        case vk::kBack:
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
    if (caret != object.caret_) {
        object.caret_ = caret;
        form.notify(object, Change::kCaret);
    }
}

void FieldEditor::chooseItem(Form& form, FormObject& object, int itemIndex) {
    if (!readyForInput(form, object))
        return;
    object.value_ = object.items()[static_cast<size_t>(itemIndex)];
    object.editing_ = true;
    object.caret_ = detail::endCaret(object.value_);
    form.notify(object, Change::kValue);
    alreadyShown(commitFocused(form));
}

void FieldEditor::moveCaret(Form& form, FormObject& object, int caret) {
    int length = detail::endCaret(object.value_);
    object.caret_ = std::clamp(caret, 0, length);
    form.notify(object, Change::kCaret);
}

bool FieldEditor::hasTyping(const Form& form) const {
    const FormObject* focus = form.focus_;
    return focus && focus->editing_ &&
           focus->value_ != (focus->binding() == Binding::kTableField
                                 ? form.record_->bufferText(*focus)
                                 : focus->committed_);
}

Status FieldEditor::changeValue(Form& form, FormObject& object, const std::string& newValue) {
    FormHandle keep = form.shared_from_this();  // a handler may close the form
    RecordModel& rec = *form.record_;
    const db::FieldType* type = rec.fieldType(object);
    auto normal = normaliseValue(object, type, newValue);
    if (!normal) {
        host_.errorBox("Invalid value", normal.status().message());
        return normal.status();
    }
    std::string old =
        object.binding() == Binding::kTableField ? rec.bufferText(object) : object.committed_;
    if (normal.value() == old) {
        object.editing_ = false;
        if (object.value_ != old) {
            object.value_ = old;
            form.notify(object, Change::kValue);
        }
        return Status::ok();
    }
    object.committing_ = true;
    Event ev = host_.raiseChangeValue(form, object, old, normal.value());
    object.committing_ = false;
    if (!form.isOpen())
        return Status::ok();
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
        if (s)
            s = c.setText(object.fieldName(), normal.value());
        if (!s) {
            object.editing_ = true;  // keep what was typed
            object.value_ = newValue;
            host_.errorBox("Invalid value", s.message());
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

Status FieldEditor::commitFocused(Form& form) {
    FormObject* f = form.focus_;
    if (!f || !f->editing_ || f->committing_)
        return Status::ok();
    return changeValue(form, *f, f->value_);
}

}  // namespace merrivan::form

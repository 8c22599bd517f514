#include "merrivan/form/object.h"

#include "field_typing.h"
#include "merrivan/db/value.h"
#include "merrivan/form/form.h"
#include "text_util.h"

namespace merrivan::form {

FormObject::FormObject(Form& form, FormObject* parent, ObjectDescription desc)
    : form_(&form), parent_(parent), desc_(std::move(desc)) {
    type_ = desc_.type;
    textLength_ = desc_.textLength;
    visible_ = desc_.visible;
    readOnly_ = desc_.readOnly;
    if (desc_.binding == Binding::kNone)
        value_ = committed_ = desc_.value;
}

FormObject::~FormObject() = default;

FormObject* FormObject::find(std::string_view name) const {
    for (const auto& child : children_) {
        if (sameNameAnyCase(child->name(), name))
            return child.get();
        if (FormObject* f = child->find(name))
            return f;
    }
    return nullptr;
}

Rect FormObject::pageRect() const {
    Rect r = desc_.at;
    for (const FormObject* p = parent_; p && p->parent_; p = p->parent_) {
        r.x += p->desc_.at.x;
        r.y += p->desc_.at.y;
    }
    return r;
}

void FormObject::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    form_->notify(*this, Change::kVisible);
}

bool FormObject::isShown() const {
    for (const FormObject* o = this; o; o = o->parent_)
        if (!o->visible_)
            return false;
    return true;
}

void FormObject::setReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    form_->notify(*this, Change::kReadOnly);
}

bool FormObject::hasFocus() const {
    return form_->focus() == this;
}

bool FormObject::isOn() const {
    return sameNameAnyCase(value_, "True");
}

Status FormObject::setValue(std::string_view text) {
    if (!form_->isOpen())
        return form_->closedError();
    if (desc_.binding == Binding::kRecordNumber || desc_.binding == Binding::kRecordCount)
        return Status::error(ErrorCode::kState,
                             displayName(*this) + " is kept by the runtime and cannot be set.");
    if (desc_.binding == Binding::kTableField)
        return form_->storeFieldValue(*this, text);
    auto norm = normaliseValue(*this, nullptr, text);
    if (!norm)
        return norm.status();
    editing_ = false;
    committed_ = norm.value();
    if (value_ != committed_) {
        value_ = committed_;
        caret_ = detail::endCaret(value_);
        form_->notify(*this, Change::kValue);
    }
    return Status::ok();
}

Status FormObject::press() {
    return form_->pressButton(*this);
}

}  // namespace merrivan::form

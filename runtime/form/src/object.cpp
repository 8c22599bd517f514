// FormObject: an object's place in the tree, its description and its live state.

#include "merrivan/form/object.h"

#include <algorithm>

#include "form_internals.h"
#include "text_util.h"

// What an object does through the form that owns it (telling the desktop of a change, the focus,
// writing its record field, a press) is defined with the form, in form.cpp.

namespace merrivan::form {

FormObject::FormObject(Form& form, FormObject* parent, ObjectDescription desc)
    : form_(&form), parent_(parent), desc_(std::move(desc)) {
    // The live state starts as a copy of the description. Later changes, such as setType(), leave
    // desc_ as it was built.
    type_ = desc_.type;
    textLength_ = desc_.textLength;
    visible_ = desc_.visible;
    readOnly_ = desc_.readOnly;
    // A bound object starts without a value; RecordModel::refresh() fills it from the record or
    // the counters.
    if (desc_.binding == Binding::kNone)
        value_ = committed_ = desc_.value;
}

FormObject::~FormObject() = default;

// Searches depth first: a child, then everything inside it, then the next child. With duplicate
// names the first in that order wins, and the object itself is not compared.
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
    // Stops before the root, whose own position is not added. An object at x 10 inside a box at x
    // 40 gives 50.
    for (const FormObject* p = parent_; p && p->parent_; p = p->parent_) {
        r.x += p->desc_.at.x;
        r.y += p->desc_.at.y;
    }
    return r;
}

bool FormObject::isShown() const {
    // One hidden ancestor is enough to hide the object, whatever its own flag says.
    for (const FormObject* o = this; o; o = o->parent_)
        if (!o->visible_)
            return false;
    return true;
}

bool FormObject::isOn() const {
    return sameNameAnyCase(value_, "True");
}

// --- the runtime's own access (form_internals.h) ------------------------------------------------

std::unique_ptr<FormObject> FormInternals::newObject(Form& form, FormObject* parent,
                                                     ObjectDescription desc) {
    return std::unique_ptr<FormObject>(new FormObject(form, parent, std::move(desc)));
}
void FormInternals::addChild(FormObject& parent, std::unique_ptr<FormObject> child) {
    parent.children_.push_back(std::move(child));
}
void FormInternals::setType(FormObject& object, ValueType type, int textLength) {
    object.type_ = type;
    object.textLength_ = textLength;
}
// Writing through this reference sends no change notice; the writer has to do that, as
// RecordModel::refresh() does.
std::string& FormInternals::value(FormObject& object) {
    return object.value_;
}
std::string& FormInternals::committed(FormObject& object) {
    return object.committed_;
}
bool& FormInternals::editing(FormObject& object) {
    return object.editing_;
}
bool FormInternals::isEditing(const FormObject& object) {
    return object.editing_;
}
bool& FormInternals::committing(FormObject& object) {
    return object.committing_;
}
int& FormInternals::caret(FormObject& object) {
    return object.caret_;
}
int& FormInternals::anchor(FormObject& object) {
    return object.anchor_;
}
std::vector<std::pair<std::string, int>>& FormInternals::undoSteps(FormObject& object) {
    return object.undo_;
}
bool& FormInternals::typingRun(FormObject& object) {
    return object.typingRun_;
}

int FormObject::selectionAnchor() const {
    // A negative anchor stands for no selection, so the caret's own position is returned.
    if (anchor_ < 0)
        return caret_;
    // The value may have become shorter since the anchor was set: anchor 8 in a text of 5
    // characters reads as 5.
    return std::min(anchor_, detail::endCaret(value_));
}

}  // namespace merrivan::form

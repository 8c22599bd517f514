/*
 * Turns a form's tree of objects into a matching tree of Qt widgets, either from a bare
 * description or from a live form whose values and state are shown at once. Each constructor runs
 * build, which has make create one widget and then recurses into the children with that widget as
 * their parent. Every widget made is appended to objects_, parents before children, and the
 * lookups scan that list in order. The page's widget is held by owned_ until a window takes it as
 * its child.
 */
#include "merrivan/desktop/form_view.h"

#include <QPointer>

#include "merrivan/ascii_case.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "src/widgets/form_palette.h"

#include <algorithm>

namespace merrivan::desktop {

FormView::FormView(const form::FormDescription& form) {
    build(form.page, nullptr);
    // make appends a widget before its children are built, so the first entry is the page.
    page_ = objects_.front();
    page_->move(0, 0);
    owned_.reset(page_);
}

FormView::FormView(form::Form& form) {
    build(form.page(), nullptr);
    page_ = objects_.front();
    page_->move(0, 0);
    owned_.reset(page_);
}

FormView::~FormView() {
    // The page belongs to whoever placed it in a window once it has a parent.
    QWidget* page = owned_.release();
    // Qt deletes a child with its parent, so deleting a page that has one would free it twice.
    if (page != nullptr && page->parent() == nullptr) {
        delete page;
    }
}

QWidget* FormView::page() const {
    return page_;
}

ObjectWidget* FormView::make(const form::ObjectDescription& object, QWidget* parent) {
    ObjectWidget* widget = nullptr;
    switch (object.kind) {
        // No widget is made for this kind, and build then skips the object's children too. An
        // object that is merely not visible does get a widget, which is hidden but can still be
        // found.
        case form::ObjectKind::kHidden:
            return nullptr;
        case form::ObjectKind::kPage:
        case form::ObjectKind::kBox:
        case form::ObjectKind::kPictureButton:
        case form::ObjectKind::kRecords:
            widget = new BoxWidget(object, parent);
            break;
        case form::ObjectKind::kText:
            widget = new TextWidget(object, parent);
            break;
        case form::ObjectKind::kField:
        case form::ObjectKind::kList:
            widget = new FieldWidget(object, parent);
            break;
        case form::ObjectKind::kRadio:
        case form::ObjectKind::kCheckBox:
            widget = new ChoiceWidget(object, parent);
            break;
        case form::ObjectKind::kButton:
            widget = new ButtonWidget(object, parent);
            break;
        case form::ObjectKind::kBitmap:
            widget = new BitmapWidget(object, parent);
            break;
    }
    if (object.kind == form::ObjectKind::kPage) {
        widget->setPalette(formPalette());  // before its objects are made: they take it whole
    }
    objects_.push_back(widget);
    // The cast holds because build passes as parent nothing but nullptr or a widget that make
    // returned.
    if (parent != nullptr && object.kind == form::ObjectKind::kBitmap &&
        static_cast<ObjectWidget*>(parent)->kind() == form::ObjectKind::kPictureButton) {
        // The faces of a picture button: the button takes the mouse, not its pictures.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return widget;
}

void FormView::build(const form::ObjectDescription& object, QWidget* parent) {
    ObjectWidget* widget = make(object, parent);
    if (widget == nullptr) {
        return;
    }
    // An explicit hide keeps Qt from showing the widget along with its parent later.
    if (!object.visible) {
        widget->hide();
    }
    for (const form::ObjectDescription& child : object.children) {
        build(child, widget);
    }
}

void FormView::build(form::FormObject& object, QWidget* parent) {
    ObjectWidget* widget = make(object.description(), parent);
    if (widget == nullptr) {
        return;
    }
    // This link is what widgetOf searches by; the build from a description sets none.
    widget->setObject(&object);
    widget->showValue(object.value());
    widget->showReadOnly(object.isReadOnly());
    if (!object.isVisible()) {
        widget->hide();
    }
    for (const std::unique_ptr<form::FormObject>& child : object.children()) {
        build(*child, widget);
    }
}

// Compares addresses, not names, so two objects of the same name stay distinct. Returns nullptr
// for an object that got no widget.
ObjectWidget* FormView::widgetOf(const form::FormObject& object) const {
    for (ObjectWidget* w : objects_) {
        if (w->object() == &object) {
            return w;
        }
    }
    return nullptr;
}

// When names repeat, the first in tree order wins. Unnamed widgets are passed over, so looking for
// "" finds nothing.
ObjectWidget* FormView::find(const std::string& name) const {
    for (ObjectWidget* w : objects_) {
        if (!w->formObjectName().empty() && sameNameAnyCase(w->formObjectName(), name)) {
            return w;
        }
    }
    return nullptr;
}

// Climbs from a native part, such as the line edit inside a field, to the nearest widget that
// belongs to this view.
ObjectWidget* FormView::objectOf(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        auto* object = qobject_cast<ObjectWidget*>(w);
        if (object != nullptr &&
            std::find(objects_.begin(), objects_.end(), object) != objects_.end()) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace merrivan::desktop

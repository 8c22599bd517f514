/*
 * Connects the form windows to Qt's accessibility layer. A factory hands out the program's own
 * interfaces for form windows, page objects, drop-down lists and choice buttons, and leaves other
 * objects to Qt. Native parts and untitled windows get their accessible names and descriptions
 * written onto the widget, worked out from the form model. A new value inside a record counter is
 * announced as a name change of the surrounding box, because the counter's reading is that box's
 * name.
 */
#include "src/accessibility/accessible_forms.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

#include "merrivan/desktop/form_view.h"
#include "merrivan/desktop/object_widget.h"
#include "merrivan/form/object.h"
#include "src/accessibility/accessible_objects.h"
#include "src/accessibility/spoken_names.h"
#include "src/form_window.h"

namespace merrivan::desktop::accessibility {
namespace {

QAccessibleInterface* formsFactory(const QString& className, QObject* object) {
    // Asked once for each class from the object's own up to QObject: answer for the first.
    if (object == nullptr || !object->isWidgetType() ||
        className != QLatin1String(object->metaObject()->className())) {
        // Returning nullptr only passes the object on: Qt asks its other factories, then tries the
        // base class names, so native widgets still end up with Qt's own interfaces.
        return nullptr;
    }
    if (auto* window = qobject_cast<FormWindow*>(object)) {
        return new AccessibleFormWindow(window);
    }
    if (auto* widget = qobject_cast<ObjectWidget*>(object)) {
        return new AccessibleObject(widget);
    }
    // Only a combo box placed directly inside a FieldWidget counts as a list field; the parent
    // test keeps other combo boxes with Qt's interface.
    if (auto* list = qobject_cast<QComboBox*>(object);
        list != nullptr && qobject_cast<FieldWidget*>(list->parentWidget()) != nullptr) {
        return new AccessibleList(list);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button != nullptr && qobject_cast<ChoiceWidget*>(button->parentWidget()) != nullptr) {
        return new AccessibleChoice(button, qobject_cast<QRadioButton*>(button) != nullptr);
    }
    return nullptr;
}

}  // namespace

void nameUntitledWindow(FormWindow& window, const std::optional<std::string>& title) {
    if (title && !title->empty()) {
        return;
    }
    // Texts are tried in the view's order, and one whose first line is empty is passed over even
    // if a later line has words. AccessibleFormWindow::text falls back on this name when the
    // window title is empty.
    for (ObjectWidget* widget : window.view().objects()) {
        const form::FormObject* object = widget->object();
        if (object != nullptr && object->kind() == form::ObjectKind::kText &&
            !object->lines().empty() && !object->lines()[0].empty()) {
            window.setAccessibleName(QString::fromStdString(object->lines()[0]));
            return;
        }
    }
}

// Calling this again is harmless: the static keeps the factory from being installed twice, while
// each call replaces the press action.
void installAccessibleForms(std::function<void(ObjectWidget&)> press) {
    // Qt asks the factory installed last first, so this one answers before Qt's own widgets'.
    static const bool installed = [] {
        QAccessible::installFactory(formsFactory);
        return true;
    }();
    (void)installed;
    setPressAction(std::move(press));
}

void nameNativeParts(FormView& view) {
    for (ObjectWidget* widget : view.objects()) {
        const form::FormObject* object = widget->object();
        // A widget that is its own input widget has no native part; AccessibleObject works out its
        // name whenever it is asked.
        if (object == nullptr || widget->inputWidget() == widget) {
            continue;
        }
        QWidget* part = widget->inputWidget();
        std::string description = spokenDescription(*object);
        switch (object->kind()) {
            case form::ObjectKind::kField:
            case form::ObjectKind::kList:
                // The name is stored once rather than computed on demand, and spokenName may
                // search the whole form for a label, so the form's objects must exist by now.
                part->setAccessibleName(QString::fromStdString(spokenName(*object)));
                break;
            case form::ObjectKind::kButton:
                // A tool-bar button shows only its icon: it is named by its status text and
                // described by its key.
                part->setAccessibleName(QString::fromStdString(spokenName(*object)));
                if (description.empty()) {
                    description = spokenShortcut(*object);
                }
                break;
            default:
                break;  // radio buttons and check boxes are named by their own caption
        }
        if (!description.empty()) {
            part->setAccessibleDescription(QString::fromStdString(description));
        }
    }
}

void valueShown(ObjectWidget& widget) {
    const form::FormObject* object = widget.object();
    // Only a direct child of a counter box matters here; other values are left to Qt's own
    // notifications.
    if (object == nullptr || object->parent() == nullptr || !isRecordCounter(*object->parent())) {
        return;
    }
    if (auto* counter = qobject_cast<ObjectWidget*>(widget.parentWidget())) {
        QAccessibleEvent event(counter, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace merrivan::desktop::accessibility

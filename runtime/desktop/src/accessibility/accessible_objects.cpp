/*
 * Answers a screen reader's questions about form windows, page objects, choices and drop-down
 * lists. Each interface reads the widget and its form object at the time of the call and takes its
 * wording from spoken_names, so nothing is cached here and a widget without an object falls back
 * on Qt's answer. Label relations are found in the form model and then turned into interfaces
 * through the form view. Presses of picture buttons and choices share one callback, which must be
 * set first and is run later from the event loop.
 */
#include "src/accessibility/accessible_objects.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "merrivan/desktop/object_widget.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "src/accessibility/spoken_names.h"
#include "src/form_window.h"

namespace merrivan::desktop::accessibility {
namespace {

using form::ObjectKind;

// Holds the single press callback for the whole process. It is empty until setPressAction stores
// one, so its users test it before calling.
PressAction& pressCallback() {
    static PressAction press;
    return press;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Presses `widget`'s object later, from the loop (see AccessibleObject::doAction).
void pressLater(ObjectWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    // The widget may be destroyed between the request and the timer, for example when its form
    // closes, so it is held by a guarded pointer, which is also the timer's context object. The
    // object, the enabled state and the callback are tested when the timer fires, since they may
    // have changed by then.
    QPointer<ObjectWidget> target(widget);
    QTimer::singleShot(0, target, [target] {
        if (target && target->object() != nullptr && target->isEnabled() && pressCallback()) {
            pressCallback()(*target);
        }
    });
}

}  // namespace

void setPressAction(PressAction press) {
    pressCallback() = std::move(press);
}

// Climbs the parent chain to the nearest FormWindow. A detached window gives nullptr, which makes
// callers leave out the relations they would have looked up in its view.
FormView* viewOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* window = qobject_cast<FormWindow*>(w)) {
            return window->isDetached() ? nullptr : &window->view();
        }
    }
    return nullptr;
}

QAccessibleInterface* interfaceOf(const FormView& view, const form::FormObject& object) {
    ObjectWidget* widget = view.widgetOf(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // For fields and lists the native part is what a screen reader meets as the named control, so
    // a relation has to point at that part and not at the frame around it.
    bool field = object.kind() == ObjectKind::kField || object.kind() == ObjectKind::kList;
    return QAccessible::queryAccessibleInterface(field ? widget->inputWidget() : widget);
}

// --- the form's window ------------------------------------------------------------------------

AccessibleFormWindow::AccessibleFormWindow(FormWindow* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

QAccessible::Role AccessibleFormWindow::role() const {
    auto* window = static_cast<FormWindow*>(widget());
    // The detached test must come first: form() is only asked while the window is still attached.
    if (!window->isDetached() && window->form().description().dialog) {
        return QAccessible::Dialog;
    }
    return QAccessible::Window;
}

QString AccessibleFormWindow::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // The visible title wins; the accessible name serves windows without one and is set by
        // nameUntitledWindow.
        QString title = widget()->windowTitle();
        return title.isEmpty() ? widget()->accessibleName() : title;
    }
    return QAccessibleWidget::text(t);
}

// --- an object of the page --------------------------------------------------------------------

AccessibleObject::AccessibleObject(ObjectWidget* widget) : QAccessibleWidget(widget) {}

ObjectWidget* AccessibleObject::objectWidget() const {
    return static_cast<ObjectWidget*>(widget());
}

const form::FormObject* AccessibleObject::formObject() const {
    return objectWidget()->object();
}

bool AccessibleObject::isPictureButton() const {
    return objectWidget()->kind() == ObjectKind::kPictureButton;
}

// childCount, child and indexOfChild all rely on this one test, so a leaf consistently shows no
// children even though its widget may have some.
bool AccessibleObject::isLeaf() const {
    const form::FormObject* o = formObject();
    return isPictureButton() || (o != nullptr && isRecordCounter(*o));
}

QAccessible::Role AccessibleObject::role() const {
    const form::FormObject* o = formObject();
    switch (objectWidget()->kind()) {
        case ObjectKind::kPage:
        case ObjectKind::kRecords:
            return QAccessible::Pane;
        case ObjectKind::kBox:
            // The counter is tested before the choice group, so a box that holds both a record
            // number and a choice is read as a counter, in agreement with isLeaf.
            if (o != nullptr && isRecordCounter(*o)) {
                return QAccessible::StaticText;
            }
            if (o != nullptr && isChoiceGroup(*o)) {
                return QAccessible::Grouping;
            }
            return QAccessible::Pane;
        case ObjectKind::kText:
            return QAccessible::StaticText;
        case ObjectKind::kPictureButton:
            return QAccessible::Button;
        case ObjectKind::kBitmap:
            return QAccessible::Graphic;
        case ObjectKind::kField:
        case ObjectKind::kList:
        case ObjectKind::kRadio:
        case ObjectKind::kCheckBox:
        case ObjectKind::kButton:
        case ObjectKind::kHidden:
            break;
    }
    // The frame around a native part (an edit line, a radio button), which carries the name.
    return QAccessible::Client;
}

QAccessible::State AccessibleObject::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // Read-only tells the screen reader that this text is there to be read and cannot be edited.
    if (objectWidget()->kind() == ObjectKind::kText ||
        (formObject() != nullptr && isRecordCounter(*formObject()))) {
        s.readOnly = true;
    }
    return s;
}

QString AccessibleObject::text(QAccessible::Text t) const {
    const form::FormObject* o = formObject();
    // Without a form object there is nothing to take words from, so Qt's widget answer is used.
    if (o == nullptr) {
        return QAccessibleWidget::text(t);
    }
    switch (t) {
        case QAccessible::Name:
            // A counter's name is its current reading, put together anew on each call; valueShown
            // sends the NameChanged event that makes screen readers ask again.
            if (isRecordCounter(*o)) {
                return qs(counterText(*o));
            }
            // The page stays nameless on purpose, as the window around it already carries the
            // title.
            if (objectWidget()->kind() == ObjectKind::kPage) {
                return {};
            }
            return qs(spokenName(*o));
        case QAccessible::Description:
            return qs(spokenDescription(*o));
        case QAccessible::Accelerator:
            return qs(spokenShortcut(*o));
        default:
            return QAccessibleWidget::text(t);
    }
}

int AccessibleObject::childCount() const {
    return isLeaf() ? 0 : QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleObject::child(int index) const {
    return isLeaf() ? nullptr : QAccessibleWidget::child(index);
}

int AccessibleObject::indexOfChild(const QAccessibleInterface* child) const {
    return isLeaf() ? -1 : QAccessibleWidget::indexOfChild(child);
}

Relations AccessibleObject::relations(QAccessible::Relation match) const {
    // Qt's own relations are kept and the form's are added to them. The relation states what the
    // other object is to this one: a text lists its fields as Labelled, and a choice group lists
    // its text as Label. An object gets entries from at most one of the two branches, since
    // labelledBy is empty for anything but a text and labelOf never gives a text a label.
    Relations found = QAccessibleWidget::relations(match);
    const form::FormObject* o = formObject();
    FormView* view = viewOf(widget());
    if (o == nullptr || view == nullptr) {
        return found;
    }
    if (match & QAccessible::Labelled) {
        for (const form::FormObject* target : labelledBy(*o)) {
            // A target that has no widget in this view has no interface either, and is left out.
            if (QAccessibleInterface* i = interfaceOf(*view, *target)) {
                found.append({i, QAccessible::Labelled});
            }
        }
    }
    if (match & QAccessible::Label) {
        if (const form::FormObject* label = labelOf(*o)) {
            if (QAccessibleInterface* i = interfaceOf(*view, *label)) {
                found.append({i, QAccessible::Label});
            }
        }
    }
    return found;
}

QStringList AccessibleObject::actionNames() const {
    // A picture button offers the press action alone, which doAction and keyBindingsForAction
    // recognise by the same name.
    if (isPictureButton()) {
        return {pressAction()};
    }
    return QAccessibleWidget::actionNames();
}

void AccessibleObject::doAction(const QString& action) {
    // Anything but a press on a picture button goes to Qt, and so does a press while no callback
    // is set.
    if (!isPictureButton() || action != pressAction() || !pressCallback()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    // Later, from the loop: a press may open a dialog and wait for it, which must not happen
    // inside the screen reader's call.
    pressLater(objectWidget());
}

QStringList AccessibleObject::keyBindingsForAction(const QString& action) const {
    const form::FormObject* o = formObject();
    if (isPictureButton() && action == pressAction() && o != nullptr) {
        QString keys = qs(spokenShortcut(*o));
        // An empty shortcut gives an empty list, not a list holding one empty string, which would
        // read as a key binding without a key.
        return keys.isEmpty() ? QStringList() : QStringList{keys};
    }
    return QAccessibleWidget::keyBindingsForAction(action);
}

// --- a choice ----------------------------------------------------------------------------------

AccessibleChoice::AccessibleChoice(QAbstractButton* button, bool radio)
    : QAccessibleWidget(button, radio ? QAccessible::RadioButton : QAccessible::CheckBox) {}

QAbstractButton* AccessibleChoice::button() const {
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::State AccessibleChoice::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // Set from the native button, so the state matches the mark on screen at the time of the call.
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
}

QString AccessibleChoice::text(QAccessible::Text t) const {
    // The form object belongs to the ChoiceWidget around the button, so the caption is looked up
    // through the parent.
    auto* choice = qobject_cast<ObjectWidget*>(button()->parentWidget());
    if (choice == nullptr || choice->object() == nullptr) {
        return QAccessibleWidget::text(t);
    }
    switch (t) {
        case QAccessible::Name:
            return qs(spokenName(*choice->object()));
        case QAccessible::Description:
            return qs(spokenDescription(*choice->object()));
        default:
            return QAccessibleWidget::text(t);
    }
}

QStringList AccessibleChoice::actionNames() const {
    return {pressAction(), setFocusAction()};
}

void AccessibleChoice::doAction(const QString& action) {
    if (action == pressAction()) {
        // The press goes through the same callback as a picture button's, and so to the form,
        // instead of clicking the native button directly. If the parent is not an ObjectWidget the
        // cast gives nullptr, which pressLater ignores. Setting the focus is left to Qt below.
        pressLater(qobject_cast<ObjectWidget*>(button()->parentWidget()));
        return;
    }
    QAccessibleWidget::doAction(action);
}

// --- a drop-down list field -------------------------------------------------------------------

AccessibleList::AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* AccessibleList::list() const {
    return static_cast<QComboBox*>(widget());
}

QString AccessibleList::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // The name is the one stored on the widget, while the chosen entry is reported as the
            // value; the two stay apart so that a screen reader can speak both label and choice.
            return list()->accessibleName();
        case QAccessible::Value:
            return list()->currentText();
        default:
            return QAccessibleWidget::text(t);
    }
}

// The list of choices, as Qt's own combo box shows it.
int AccessibleList::childCount() const {
    // The popup's view is the only child, at index 0. childCount, child and indexOfChild must keep
    // agreeing on this, or a screen reader walking the tree loses its place.
    return list()->view() != nullptr ? 1 : 0;
}

QAccessibleInterface* AccessibleList::child(int index) const {
    if (index != 0 || list()->view() == nullptr) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(list()->view());
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && list()->view() != nullptr && child->object() == list()->view() ? 0
                                                                                              : -1;
}

Relations AccessibleList::relations(QAccessible::Relation match) const {
    Relations found = QAccessibleWidget::relations(match);
    // The list itself has no form object; the field widget around it does, and labelOf needs that
    // object.
    auto* field = qobject_cast<ObjectWidget*>(list()->parentWidget());
    FormView* view = viewOf(widget());
    if ((match & QAccessible::Label) && field != nullptr && field->object() != nullptr &&
        view != nullptr) {
        if (const form::FormObject* label = labelOf(*field->object())) {
            if (QAccessibleInterface* i = interfaceOf(*view, *label)) {
                found.append({i, QAccessible::Label});
            }
        }
    }
    return found;
}

QStringList AccessibleList::actionNames() const {
    return {showMenuAction(), pressAction()};
}

void AccessibleList::doAction(const QString& action) {
    // Both actions open the popup at once; neither changes the value.
    if (action == showMenuAction() || action == pressAction()) {
        list()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(action);
}

}  // namespace merrivan::desktop::accessibility

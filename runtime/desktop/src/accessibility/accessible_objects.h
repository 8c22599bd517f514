#pragma once
// The accessible interfaces of what the desktop draws itself (see accessible_forms.h): a form's
// window, the objects of its page, and a drop-down list field. Qt's accessibility cache owns each
// interface once the factory has returned it, and deletes it with its widget.

#include <QAccessibleWidget>

#include <functional>

class QAbstractButton;
class QComboBox;

namespace merrivan::form {
class FormObject;
}

namespace merrivan::desktop {

class FormView;
class FormWindow;
class ObjectWidget;

namespace accessibility {

// What a screen reader's "press" does to a picture button (set by installAccessibleForms).
using PressAction = std::function<void(ObjectWidget&)>;
void setPressAction(PressAction press);

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// A form's window: a frame, or a dialog for the forms that are dialogs; named by its title.
class AccessibleFormWindow : public QAccessibleWidget {
  public:
    explicit AccessibleFormWindow(FormWindow* window);
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
};

// One object of a form's page (page, box, text, picture button, bitmap; the frame around a field
// or a choice, whose native part carries the name).
class AccessibleObject : public QAccessibleWidget {
  public:
    explicit AccessibleObject(ObjectWidget* widget);
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    Relations relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

  private:
    ObjectWidget* objectWidget() const;
    const form::FormObject* formObject() const;
    bool isPictureButton() const;
    // Read as one piece: a picture button (its faces are pictures of it), the record counter.
    bool isLeaf() const;
};

// A drop-down list field: a combo box named by its label (Qt's own names it by its value).
class AccessibleList : public QAccessibleWidget {
  public:
    explicit AccessibleList(QComboBox* list);
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    Relations relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

  private:
    QComboBox* list() const;
};

// A radio-style button or check box (its native button): a radio button or check box named by its
// caption, checked or not. Qt's own would call a radio button that the form, not Qt, keeps
// exclusive a check box.
class AccessibleChoice : public QAccessibleWidget {
  public:
    AccessibleChoice(QAbstractButton* button, bool radio);
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

  private:
    QAbstractButton* button() const;
};

// The interface of the widget that shows `object` (its native part for a field), or nullptr.
QAccessibleInterface* interfaceOf(const FormView& view, const form::FormObject& object);
// The form view a widget belongs to, or nullptr.
FormView* viewOf(QWidget* widget);

}  // namespace accessibility
}  // namespace merrivan::desktop

#pragma once
// The widgets of one form: its page and every object on it, built from the form's
// description, each at its twips position (15 twips = 1 pixel) inside its parent.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "merrivan/desktop/object_widget.h"
#include "merrivan/form/fdl.h"

namespace merrivan::form {
class Form;
class FormObject;
}  // namespace merrivan::form

namespace merrivan::desktop {

class FormView {
  public:
    // Builds the page and its objects as children of a new page widget, as the form
    // description says (a picture of the form as designed). Hidden fields get no widget.
    explicit FormView(const form::FormDescription& form);
    // The same for an open form: each widget shows its live object (ObjectWidget::object()),
    // with the object's current value, visibility and read-only state.
    explicit FormView(form::Form& form);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    // The page widget. FormView owns it until it is given a parent (placed in a window); from
    // then on the parent owns it and FormView never deletes it. The page, and with it every
    // object widget, must then outlive the FormView's use (FormWindow keeps both together).
    QWidget* page() const;
    // The object's widget, by name without regard to case; nullptr when there is none.
    ObjectWidget* find(const std::string& name) const;
    // Every object widget in object order (depth first).
    const std::vector<ObjectWidget*>& objects() const { return objects_; }
    // The object that `widget` (an object widget or one of its native parts) belongs to.
    ObjectWidget* objectOf(QWidget* widget) const;
    // The widget of a live object; nullptr for hidden fields.
    ObjectWidget* widgetOf(const form::FormObject& object) const;

  private:
    ObjectWidget* make(const form::ObjectDescription& object, QWidget* parent);
    void build(const form::ObjectDescription& object, QWidget* parent);
    void build(form::FormObject& object, QWidget* parent);

    std::unique_ptr<QWidget> owned_;
    QWidget* page_ = nullptr;
    std::vector<ObjectWidget*> objects_;
};

}  // namespace merrivan::desktop
